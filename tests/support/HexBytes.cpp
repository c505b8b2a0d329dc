/*
 * Turns hex text into bytes, two digits at a time with the high half first; any other character
 * counts as zero.
 */
#include "tests/support/HexBytes.h"

namespace {

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

std::string HexBytes(std::string_view hex) {
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(Digit(hex[i]) * 16 + Digit(hex[i + 1])));
    return out;
}
