#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Keys that reach this program wherever the keyboard focus is: the user's hotkeys and the
// keyboard's media keys. On X11 each is a passive grab on the root window, made once with every
// combination of CapsLock and NumLock so that a lock state never disables it; the grabbed key
// reaches no other program. Without an X11 display (Qt's offscreen platform, a Wayland session
// without XWayland) nothing is grabbed. UI thread only.

// A Windows virtual-key code (VirtualKeys.h; the media keys are 173 to 179) with the modifiers
// that must be held: exactly these, the locks aside.
struct GlobalKey {
    std::uint32_t virtualKey = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool operator==(const GlobalKey&) const = default;
};

enum class GlobalKeyState {
    Grabbed,      // presses arrive here
    Refused,      // another program holds the combination
    Reserved,     // the X server keeps it for itself and never delivers it (IsServerReservedKey)
    Unavailable,  // no display, no key for it on this keyboard, or not in the set
};

// Ctrl+Alt+F1 to F12, exactly those modifiers: the keyboard map makes them switch to the text
// consoles, which the X server does itself, so no grab ever sees them. Such keys are not grabbed.
bool IsServerReservedKey(const GlobalKey& key);

// Called for each press of a grabbed key (auto-repeated presses too), on the UI thread between
// messages, with the key as it was asked for. An empty handler drops the presses.
using GlobalKeyHandler = std::function<void(const GlobalKey& key)>;
void SetGlobalKeyHandler(GlobalKeyHandler handler);

// Makes the grabbed set exactly these keys: keys no longer asked for are released, the others
// grabbed, and those refused before are asked for again (their holder may have let go). An
// empty set releases everything and closes the connection to the display. Keys that come out as
// the same combination on this keyboard share one grab.
void SetGlobalKeys(const std::vector<GlobalKey>& keys);

// What became of a key of the last SetGlobalKeys.
GlobalKeyState GetGlobalKeyState(const GlobalKey& key);

}  // namespace platform
