#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Windows drawn as part of another (a frame's borders, a dialog's shadows) are kept out of the X
// window manager's hands: it would frame them, focus them and stack them on its own. The program
// stacks them instead, right above the window they belong to, whenever anything on the desktop
// changes its stacking. UI thread only.
namespace platform {

// A window and the windows drawn with it, as X window ids; the companions are stacked above the
// owner in this order.
struct X11CompanionGroup {
    std::uint32_t owner = 0;
    std::vector<std::uint32_t> companions;
    // Set by RestackX11Companions: whether the owner is viewable (it and everything holding it
    // mapped). The window manager takes a window off the desktop by unmapping it or its frame
    // (another workspace, a minimise), and its companions are left to the program.
    bool ownerViewable = false;
};

// Puts every group's companions directly above the top-level window that holds the owner (its
// window manager's frame, or the owner itself), through Qt's connection so that the requests come
// after Qt's own for the same windows; only what is out of place is moved. Nothing off X11.
void RestackX11Companions(std::vector<X11CompanionGroup>& groups);

// Tells when the stacking of the desktop's top-level windows may have changed (a window mapped,
// unmapped, raised, lowered, reparented, made or destroyed), read from a connection of its own on
// the UI thread's event loop; moves and resizes alone are not told. ok() is false off X11 or
// without a display; it then tells nothing.
class X11StackingWatch {
public:
    explicit X11StackingWatch(std::function<void()> changed);
    ~X11StackingWatch();
    X11StackingWatch(const X11StackingWatch&) = delete;
    X11StackingWatch& operator=(const X11StackingWatch&) = delete;
    bool ok() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
