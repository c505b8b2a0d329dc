#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LocalList;

// What the hub does for its notifications, its timer and the second instance's hand-off.
// UI thread only.

// Every 40 ms: the title ticker's tick (the players repaint when it asks), then the toolkit's tick
// (not forced), which animates every window.
void OnHubTimer();

// Switches between the main player and the mini player: the panels' layout of the mode left is
// captured, the open player closes and the other opens at its own place, and the panels take the
// new mode's layout.
void TogglePlayerMode();
// The main menu at the pointer; nothing while the login window or another modal dialog is open.
void ShowMainMenu();
// After a colour change: the drawn images are made again and every window repaints.
void RedrawAllWindows();
// A newer version is available: its title and log in a message dialog with OK and Cancel, between
// DisableMainWindows and EnableMainWindows; OK opens the update's home page (the product's own
// when the answer named none) in the browser.
void ShowUpdateNotice();
// The now-playing refresh: the ticker takes the track's title, artists and album (loaded false:
// nothing plays, the product's name and the idle lines), the player windows repaint and the cover
// picture is picked anew.
void RefreshNowPlaying(bool loaded);
// "登录成功" in a message dialog (OK only, no owner) between DisableMainWindows and
// EnableMainWindows.
void ShowLoginMessage();

// A path given on the command line or handed over by a second start: the path worker adds it to
// the default local list (selected on the local tab) and plays it, unless a path was added less
// than a second before; this waits for the worker with the windows kept alive, then saves the
// list. False when the default local list does not exist.
bool AddCommandLinePath(std::u16string_view path);
// Several handed-over paths as one run of the path worker, the same way, but without the save:
// the caller saves the list it gives once no more paths wait. Null, with nothing added, when the
// default local list does not exist or a path worker runs. `taken` as AddPathsToDefaultList's.
std::shared_ptr<LocalList> AddCommandLinePaths(std::vector<std::u16string> paths,
                                               std::size_t* taken = nullptr);

// The bracket around every modal message or dialog the hub and the menus open: the player and
// panel windows are disabled, then enabled again in the same order, and the keyboard focus goes
// back to the player window that is open. The brackets are counted: only the Enable that closes
// the outermost one enables the windows (an Enable without an open bracket enables them too).
void DisableMainWindows();
void EnableMainWindows();
// Whether a bracket is open (a modal message or dialog is up): no menu of the player's windows
// acts meanwhile.
bool IsModalBracketOpen();
