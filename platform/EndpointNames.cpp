/*
 * Builds socket file names by passing class and title separately through NamePart, which escapes a
 * text or hashes it. Neither "~" nor "+" is kept from the input, so they mark only the separator
 * and a hashed part.
 */
#include "platform/EndpointNames.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t kMaxPartLength = 24;
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kHashHex[] = "0123456789abcdef";

bool IsKept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

std::string NamePart(const std::string& text) {
    std::string escaped;
    for (unsigned char c : text) {
        if (IsKept(c)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
        // Eight spaces give 24 characters and stay escaped; a ninth gives 27, so the loop stops
        // and the hash below covers the whole original text.
        if (escaped.size() > kMaxPartLength) break;
    }
    if (escaped.size() <= kMaxPartLength) return escaped;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    std::string hashed = "+";
    // Highest digit first with leading zeros kept, always 17 characters with the "+".
    for (int shift = 60; shift >= 0; shift -= 4) hashed += kHashHex[(hash >> shift) & 15];
    return hashed;
}

}  // namespace

std::string EndpointClassPrefix(const std::string& className) { return NamePart(className) + "~"; }

std::string EndpointFileName(const std::string& className, const std::string& title) {
    return EndpointClassPrefix(className) + NamePart(title) + kEndpointSuffix;
}

}  // namespace platform
