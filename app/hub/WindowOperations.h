#pragma once

#include <string_view>

class FramedWindow;

// What the windows ask of one another: the main player's state and the layout, and opening,
// toggling and closing the tool windows and dialogs, so that no window needs another's class.
// Each operation lives with the window it belongs to. UI thread only.

// The main player window and the window layout.
// Minimised, or hidden by the desktop on its own ("show desktop", another workspace): not on the
// screen either way.
bool IsMainWindowAway();
void MinimizeMainWindow();
void RestoreMainWindow();
// Makes the panels, the main player and the options window topmost or not, and keeps the setting.
void SetWindowsTopmost(bool on);
// After the taskbar-button option changed: the main player is made again, the panels kept.
void RecreateMainWindow();
// The command that puts every window back in its first place (asks first).
void ResetWindowPositions();

// The music navigator: its window object for the layout.
FramedWindow* NavigatorPanelWindow();
bool IsNavigatorWindowOpen();
void ToggleNavigatorWindow();

// The information browser: opens (or raises) it on the page of a service id.
void NavigateInfoBrowser(std::u16string_view serviceId);
void CloseInfoBrowser();

// The options window.
bool IsOptionsWindowOpen();
void ToggleOptionsWindow();
void CloseOptionsWindow();

// The lyric panel, which takes turns with the mini lyric bar: opening it closes the bar.
void OpenLyricPanel();
void CloseLyricPanel();

// The login window.
bool IsLoginWindowOpen();
void OpenLoginWindow();
void CloseLoginWindow();

// The lyric download dialog: opened for the playing track; its copy of the lyric options is read
// again after the options window changed them.
void OpenLyricDownloadDialog();
void ReloadLyricDownloadOptions();
void CloseLyricDownloadDialog();

// The storage location dialog (run from the options window).
bool IsStorageLocationDialogOpen();
void CloseStorageLocationDialog();

// The track rename dialog and the element-radio editor, closed at the end of a run.
void CloseTrackRenameDialog();
void CloseElementRadioEditor();
// Whether the element-radio editor has a native window (the navigator then ends its own search,
// since both show the one search's results).
bool IsElementRadioEditorOpen();

// The quick switch popup at the pointer.
void ShowQuickSwitchPopup();
void CloseQuickSwitchPopup();
