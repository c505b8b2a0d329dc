#pragma once

#include <cstddef>
#include <cstdint>

// CRC-8 with the polynomial 0x31 (x^8 + x^5 + x^4 + 1), most significant bit first, initial
// value 0, no reflection, no final XOR. "123456789" gives 0xA2; no data gives 0.
// Pure function: any thread, no lock.
std::uint8_t Crc8(const void* data, std::size_t length);
