/*
 * Computes a CRC-8 one byte at a time from a table built at compile time.
 */
#include "core/text/Crc8.h"

#include <array>

namespace {

constexpr std::uint8_t kPolynomial = 0x31;

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        unsigned crc = n;
        // Bits shifted above the eighth are dropped by the cast below. For n = 1, seven shifts
        // give 0x80 and the eighth gives 0x131, stored as 0x31.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? ((crc << 1) ^ kPolynomial) : (crc << 1);
        table[n] = static_cast<std::uint8_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

}  // namespace

std::uint8_t Crc8(const void* data, std::size_t length) {
    if (!data) return 0;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) crc = kTable[crc ^ p[i]];
    return crc;
}
