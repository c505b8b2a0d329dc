#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Inside the platform layer: the display that GlobalKeys.cpp makes its grabs on, the X server or
// the tests' fake. UI thread only.
namespace platform::detail {

class GlobalKeyBackend {
public:
    virtual ~GlobalKeyBackend() = default;
    // The key codes that give the keysym on the display's keyboard (a keyboard may have several
    // play keys); none when no key does.
    virtual std::vector<std::uint32_t> KeycodesOf(std::uint32_t keysym) = 0;
    // The modifier bit that NumLock sets; 0 when the keyboard has no NumLock.
    virtual std::uint16_t NumLockMask() = 0;
    // Passive grabs of the key on the root window, one for each modifier mask. True when every
    // one was granted; when one was refused (another client holds it) none is kept.
    virtual bool Grab(std::uint32_t keycode, const std::vector<std::uint16_t>& masks) = 0;
    virtual void Ungrab(std::uint32_t keycode, const std::vector<std::uint16_t>& masks) = 0;
};

// The connection to the display's X server, or null without one. Each key press on the root
// window is handed to DeliverGlobalKeyPress on the UI thread, from the Qt event loop.
std::unique_ptr<GlobalKeyBackend> OpenX11GlobalKeyBackend();
// The tests' fake display (GlobalKeysTesting.h).
std::unique_ptr<GlobalKeyBackend> OpenFakeGlobalKeyBackend();

// Releases every grab and closes the display; the next SetGlobalKeys opens the fake display or
// the real one.
void ResetGlobalKeys(bool fake);

// The keyboard's mapping changed: the grabs are released, `reload` makes the backend read the new
// mapping, and the keys are grabbed again on their new key codes.
void KeyboardMappingChanged(const std::function<void()>& reload);

// A key press with the X modifier state of the event (locks included).
void DeliverGlobalKeyPress(std::uint32_t keycode, std::uint16_t state);

// The modifier masks of Shift, Lock, Control and Mod1 (Alt), as the X protocol numbers them.
inline constexpr std::uint16_t kShiftMask = 0x01;
inline constexpr std::uint16_t kLockMask = 0x02;
inline constexpr std::uint16_t kControlMask = 0x04;
inline constexpr std::uint16_t kMod1Mask = 0x08;

}  // namespace platform::detail
