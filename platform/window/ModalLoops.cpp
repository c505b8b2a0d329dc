#include "platform/window/ModalLoops.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct ModalLoop {
    const ModalLoopScope* scope = nullptr;
    // The modal window, or for a picker the window it was opened from.
    WindowHandle window = kNoWindow;
    // Only for a picker.
    std::function<void()> bring;
};

// The loops running now, innermost last. UI thread only.
std::vector<ModalLoop>& Loops() {
    static auto* loops = new std::vector<ModalLoop>;
    return *loops;
}

bool gBringing = false;

// The window and every window above it in the owner chain come back, the topmost owner first: a
// window the desktop minimised with its owner is restored after it.
void RestoreChain(WindowHandle window) {
    std::vector<WindowHandle> chain;
    for (WindowHandle w = window; w != kNoWindow && chain.size() < 16; w = GetNativeWindowOwner(w))
        chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (IsNativeWindow(*it) && IsNativeWindowMinimized(*it)) RestoreNativeWindow(*it);
}

}  // namespace

ModalLoopScope::ModalLoopScope(WindowHandle window) { Loops().push_back({this, window, {}}); }

ModalLoopScope::ModalLoopScope(WindowHandle opener, std::function<void()> bring) {
    Loops().push_back({this, opener, std::move(bring)});
}

ModalLoopScope::~ModalLoopScope() {
    std::vector<ModalLoop>& loops = Loops();
    loops.erase(
        std::remove_if(loops.begin(), loops.end(), [this](const ModalLoop& l) { return l.scope == this; }),
        loops.end());
}

bool IsModalLoopRunning() { return !Loops().empty(); }

bool BringModalWindowForward() {
    if (Loops().empty() || gBringing) return false;
    gBringing = true;
    // A copy: restoring a window delivers messages, and a loop may end meanwhile.
    const ModalLoop loop = Loops().back();
    RestoreChain(loop.window);
    if (loop.bring) {
        loop.bring();
    } else if (IsNativeWindow(loop.window)) {
        RaiseNativeWindow(loop.window);
        SetKeyboardFocus(loop.window);
    }
    gBringing = false;
    return true;
}

}  // namespace platform
