/*
 * Hashes raw bytes or UTF-16 text with the same step function, so both give equal results for the
 * same byte sequence.
 */
#include "core/text/Fnv1a.h"

namespace {

constexpr std::uint32_t kOffsetBasis = 0x811C9DC5u;
constexpr std::uint32_t kPrime = 0x01000193u;

std::uint32_t Step(std::uint32_t hash, std::uint8_t byte) { return (hash ^ byte) * kPrime; }

}  // namespace

std::uint32_t Fnv1a32(const void* data, std::size_t length) {
    if (!data || length == 0) return 0;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t hash = kOffsetBasis;
    for (std::size_t i = 0; i < length; ++i) hash = Step(hash, p[i]);
    return hash;
}

std::uint32_t HashPath(std::u16string_view text) {
    if (text.empty()) return 0;
    std::uint32_t hash = kOffsetBasis;
    for (char16_t unit : text) {
        // Low byte first whatever the machine's byte order: u'A' feeds 0x41, then 0x00. Case is
        // not folded.
        hash = Step(hash, static_cast<std::uint8_t>(unit & 0xFF));
        hash = Step(hash, static_cast<std::uint8_t>(unit >> 8));
    }
    return hash;
}
