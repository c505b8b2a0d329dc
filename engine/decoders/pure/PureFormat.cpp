/*
 * Validates and unpacks the stream header, and XORs payload byte pairs with a rotating 16-bit
 * value.
 */
#include "engine/decoders/pure/PureFormat.h"

#include <cstring>

namespace pure {

bool IsAllowedRate(std::uint32_t q) {
    // 92 falls between the two ranges and is refused.
    if (q >= 32 && q <= 88) return q % 4 == 0;
    if (q >= 96 && q <= 128) return q % 8 == 0;
    return false;
}

bool ParseHeader(const std::uint8_t (&b)[kHeaderBytes], Header& h) {
    // Every check precedes the first write, so a refused header leaves h untouched.
    if (std::memcmp(b, "PURE", 4) != 0 || b[4] != kVersion || !IsAllowedRate(b[5])) return false;
    h.q = b[5];
    h.frameCount = static_cast<std::uint32_t>(b[6]) | (static_cast<std::uint32_t>(b[7]) << 8) |
                   (static_cast<std::uint32_t>(b[8]) << 16) | (static_cast<std::uint32_t>(b[9]) << 24);
    h.totalPcmBytes = static_cast<std::uint32_t>(b[10]) | (static_cast<std::uint32_t>(b[11]) << 8) |
                      (static_cast<std::uint32_t>(b[12]) << 16) | (static_cast<std::uint32_t>(b[13]) << 24);
    return true;
}

void Descramble(std::uint8_t* payload, std::size_t size, std::uint16_t scramble) {
    std::uint16_t c = scramble;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        // The rotation precedes the first use: scramble 0x0001 becomes 0x8000, so the first pair
        // is XORed with 0x00 and 0x80.
        c = static_cast<std::uint16_t>((c >> 1) | (c << 15));  // rotate right by one
        payload[i] ^= static_cast<std::uint8_t>(c);
        payload[i + 1] ^= static_cast<std::uint8_t>(c >> 8);
    }
}

}  // namespace pure
