#pragma once

#include <cstdint>

namespace platform {

// The Windows virtual-key code of the physical key with this X key code, read from the display's
// keyboard map: the symbol the key gives without Shift in the first group, or the one it gives
// with Shift when that one has no code (a digit key whose plain symbol is a sign). Shift does not
// change it, so Ctrl+Shift+1 is the 1 key with Shift on any layout. 0 without an X display, for a
// key the map does not know, and for symbols without a code. UI thread.
std::uint32_t VirtualKeyOfX11Keycode(std::uint32_t keycode);

}  // namespace platform
