#include "app/hub/WindowOperations.h"

// The operations of the windows that are not part of the program yet. Each moves to its window's
// module when the window lands.

bool IsLoginWindowOpen() { return false; }
void OpenLoginWindow() {}
void CloseLoginWindow() {}

void OpenLyricDownloadDialog() {}
void ReloadLyricDownloadOptions() {}
void CloseLyricDownloadDialog() {}
