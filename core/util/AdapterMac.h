#pragma once

#include <array>
#include <cstdint>

// The hardware address that the crash report sends: the first non-loopback network interface
// with a non-zero address. Looked up once per process; later calls return the same answer.
// Returns the number of addresses stored (0 or 1); with 0 the address is six zero bytes.
// Any thread.
int ReadAdapterMac(std::array<std::uint8_t, 6>& address);
