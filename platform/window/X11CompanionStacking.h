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
    // Set by X11StackingWatch::Restack: whether the owner is viewable (it and everything holding
    // it mapped). The window manager takes a window off the desktop by unmapping it or its frame
    // (another workspace, a minimise), and its companions are left to the program.
    bool ownerViewable = false;
};

// Tells when the stacking of the desktop's top-level windows may have changed (a window mapped,
// unmapped, raised, lowered, reparented, made or destroyed), read from a connection of its own on
// the UI thread's event loop; moves and resizes alone are not told. It keeps what it learnt of
// the program's windows (the top-level window holding each owner, refreshed when a window is
// reparented; whether each owner is viewable, asked again when a window was mapped, unmapped,
// reparented or destroyed), so that a restack of another program's windows costs the program at
// most one question to the server. ok() is false off X11 or without a display; it then tells
// nothing.
class X11StackingWatch {
public:
    explicit X11StackingWatch(std::function<void()> changed);
    ~X11StackingWatch();
    X11StackingWatch(const X11StackingWatch&) = delete;
    X11StackingWatch& operator=(const X11StackingWatch&) = delete;
    bool ok() const;

    // Puts every group's companions directly above the top-level window that holds the owner (its
    // window manager's frame, or the owner itself), through Qt's connection so that the requests
    // come after Qt's own for the same windows; only what is out of place is moved. `everything`:
    // every group is looked at (the program made, mapped or raised windows). Otherwise only what
    // the desktop changed since the last call: a restack that moved none of the groups' windows
    // and put no window right above one of them (between an owner and its companions) is passed
    // over without a word to the server; the stacking is read in one question when it is not,
    // with the owners' states when windows were mapped or unmapped. Nothing off X11.
    void Restack(std::vector<X11CompanionGroup>& groups, bool everything);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
