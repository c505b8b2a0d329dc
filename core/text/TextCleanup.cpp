/*
 * Edits and compares UTF-16 text one code unit at a time, with case handling limited to ASCII;
 * only the stripping pass looks at a neighbouring unit, to keep surrogate pairs whole.
 */
#include "core/text/TextCleanup.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsDisallowedUnit(char16_t c) {
    if (c < 0x20) return c != u'\t' && c != u'\n' && c != u'\r';
    return c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

void UpperCaseAscii(std::u16string& text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    }
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    // Keeps text[i] in range below; an empty prefix passes and matches every text.
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    }
    return true;
}

std::u16string StripControlCharacters(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c)) {
            if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                out.push_back(c);
                out.push_back(text[++i]);
            }
            continue;  // a high surrogate without its partner is dropped alone
        }
        // A low surrogate seen here is alone, because the branch above has already consumed the
        // second half of a pair with ++i.
        if (IsLowSurrogate(c) || IsDisallowedUnit(c)) continue;
        out.push_back(c);
    }
    return out;
}
