#pragma once

#include <cstdint>

namespace platform {

// The Windows virtual-key code for a Qt key (Qt::Key) with its keypad flag; 0 for keys that have
// none. UI thread or any.
std::uint32_t VirtualKeyFromQt(int qtKey, bool keypad);

}  // namespace platform
