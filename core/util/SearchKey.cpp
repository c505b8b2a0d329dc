#include "core/util/SearchKey.h"

namespace {

bool IsAsciiPunctuationOrSpace(char16_t c) {
    return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

}  // namespace

bool IsSearchPunctuation(char16_t c) {
    if (c < 0x80) return IsAsciiPunctuationOrSpace(c);
    // Full-width forms sit 0xFEE0 above their ASCII originals; the full-width space is not one of them.
    if (c >= 0xFF01 && c <= 0xFF5E) return IsAsciiPunctuationOrSpace(static_cast<char16_t>(c - 0xFEE0));
    switch (c) {
        case 0x3000:  // ideographic space
        case 0x3002:  // ideographic full stop
        case 0x300A: case 0x300B:  // double angle brackets
        case 0x300E: case 0x300F:  // white corner brackets
        case 0x3010: case 0x3011:  // black lenticular brackets
        case 0x3016: case 0x3017:  // white lenticular brackets
            return true;
        default:
            return false;
    }
}

std::u16string NormalizeSearchKey(std::u16string_view text) {
    std::u16string key;
    key.reserve(text.size());
    for (char16_t c : text) {
        if (IsSearchPunctuation(c)) continue;
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        key.push_back(c);
    }
    return key;
}
