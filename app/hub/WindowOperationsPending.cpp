#include "app/hub/WindowOperations.h"

// The operations of the windows that are not part of the program yet. Each moves to its window's
// module when the window lands.

bool IsOptionsWindowOpen() { return false; }
void ToggleOptionsWindow() {}
void CloseOptionsWindow() {}

bool IsLoginWindowOpen() { return false; }
void OpenLoginWindow() {}
void CloseLoginWindow() {}

void OpenLyricDownloadDialog() {}
void ReloadLyricDownloadOptions() {}
void CloseLyricDownloadDialog() {}

bool IsStorageLocationDialogOpen() { return false; }
void CloseStorageLocationDialog() {}

void SetOptionsWindowTopmost(bool) {}
