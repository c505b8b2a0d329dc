#pragma once

#include <string>
#include <vector>

namespace platform {

// What the desktop does for the program with a file or an address. Paths and addresses are UTF-8.
// UI thread.

// Shows the file selected in the desktop's file manager (the freedesktop FileManager1 ShowItems
// call); where no file manager answers that, opens the folder that holds it. False when neither
// could be asked (no display, no session bus and no folder opener, or an empty path).
bool ShowInFolder(const std::string& path);

// Moves the file or folder to the desktop's trash. False when it is still where it was (no trash
// on that file system, no permission, no such file): callers keep their entries then.
bool MoveToTrash(const std::string& path);

// Opens a web page in the desktop's browser. Only http and https addresses are opened; anything
// else (a local file, a program's scheme) is refused with false, as is an address the desktop
// could not hand to a browser.
bool OpenWebPage(const std::string& url);

// Tests: while recording is on, the actions above act on nothing; each call that passes its own
// checks is recorded and answered with `answer`.
enum class DesktopActionKind { ShowInFolder, MoveToTrash, OpenWebPage };
struct DesktopActionCall {
    DesktopActionKind kind;
    std::string target;
};
void RecordDesktopActionsForTesting(bool on, bool answer = true);
std::vector<DesktopActionCall> RecordedDesktopActions();

}  // namespace platform
