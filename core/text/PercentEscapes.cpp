/*
 * Turns percent-escaped text back into raw bytes in one left-to-right pass, so decoded output is
 * not scanned again: "%2541" gives "%41".
 */
#include "core/text/PercentEscapes.h"

int HexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    return -1;
}

std::string PercentDecodeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigitValue(static_cast<unsigned char>(text[i + 1]));
            const int low = HexDigitValue(static_cast<unsigned char>(text[i + 2]));
            if (high >= 0 && low >= 0) {
                // For "%4a" this is 4 << 4 | 10, or 0x4A; the loop's own ++i then accounts for the
                // third character.
                out.push_back(static_cast<char>(high << 4 | low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}
