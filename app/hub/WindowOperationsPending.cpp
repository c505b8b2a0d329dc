#include "app/hub/WindowOperations.h"

// The operations of the windows that are not part of the program yet. Each moves to its window's
// module when the window lands.

bool IsMainWindowMinimized() { return false; }
void MinimizeMainWindow() {}
void RestoreMainWindow() {}
void SetWindowsTopmost(bool) {}
void RecreateMainWindow() {}
void ResetWindowPositions() {}

FramedWindow* NavigatorPanelWindow() { return nullptr; }
bool IsNavigatorWindowOpen() { return false; }
void ToggleNavigatorWindow() {}

void NavigateInfoBrowser(std::u16string_view) {}
void CloseInfoBrowser() {}

bool IsOptionsWindowOpen() { return false; }
void ToggleOptionsWindow() {}
void CloseOptionsWindow() {}

bool IsStorageLocationDialogOpen() { return false; }
void CloseStorageLocationDialog() {}

void CloseTrackRenameDialog() {}
void CloseElementRadioEditor() {}

void ShowQuickSwitchPopup() {}
void CloseQuickSwitchPopup() {}
