#pragma once

#include <functional>

#include "platform/window/NativeWindow.h"

// The program's modal loops, innermost last: a dialog's loop enters with its window, a picker's
// with the window it was opened from and a way to bring the picker itself back. The desktop can
// take any of them off the screen (a window manager's minimise button on a dialog, "show
// desktop"); whatever brings the program forward then brings the innermost one back, so that it
// can always be answered. UI thread only.
namespace platform {

class ModalLoopScope {
public:
    // A modal window of the program's own.
    explicit ModalLoopScope(WindowHandle window);
    // A window of the desktop's toolkit (a picker), opened from `opener` (kNoWindow: none);
    // `bring` shows it again, restored, raised and active.
    ModalLoopScope(WindowHandle opener, std::function<void()> bring);
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

bool IsModalLoopRunning();

// Brings the innermost modal window back: first the windows it belongs to, from its topmost owner
// down, each restored when it is minimised; then the window itself, restored, raised and given
// the keyboard. False when no modal loop runs (or one is being brought forward already).
bool BringModalWindowForward();

}  // namespace platform
