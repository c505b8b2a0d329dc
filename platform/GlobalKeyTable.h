#pragma once

#include <cstdint>

namespace platform {

// The X keysym that a Windows virtual-key code is grabbed under: the unshifted symbol of the key
// (the letter keys give their lower-case letters), the keypad's own symbols for the keypad keys
// and the XF86Audio symbols for the media keys. 0 for a code without one. Any thread.
std::uint32_t GlobalKeySymOf(std::uint32_t virtualKey);

// The other way: the virtual-key code of a keysym that one is grabbed under (either case of a
// letter); 0 for a keysym without one. Any thread.
std::uint32_t VirtualKeyOfGlobalKeySym(std::uint32_t keysym);

}  // namespace platform
