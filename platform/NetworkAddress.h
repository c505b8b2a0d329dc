#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The hardware address of the first network interface (in the system's order) that is not a
// loopback and has a non-zero 6-byte link-layer address. Returns false, leaving the address
// untouched, when there is none or the interfaces cannot be listed. Any thread.
bool ReadFirstHardwareAddress(std::array<std::uint8_t, 6>& address);

}  // namespace platform
