#include "online/lyrics/LyricWrap.h"

namespace {

bool IsLatinLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the character at i: two units for a surrogate pair, else one.
std::size_t CharLength(std::u16string_view text, std::size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

}  // namespace

std::vector<std::u16string_view> WrapLyricLine(std::u16string_view text, float room, std::size_t maxPieces,
                                               const std::function<float(std::u16string_view)>& measure) {
    constexpr std::size_t kNone = std::u16string_view::npos;
    std::vector<std::u16string_view> pieces;
    std::size_t firstLetter = kNone;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLatinLetter(text[i])) {
            firstLetter = i;
            break;
        }
    }
    std::size_t start = 0;
    std::size_t lastBreak = kNone;
    std::size_t i = 0;
    while (i < text.size() && pieces.size() + 1 < maxPieces) {
        const std::size_t length = CharLength(text, i);
        if (i > start && (!IsLatinLetter(text[i]) || i == firstLetter)) lastBreak = i;
        // Without a break point there is nothing to decide, so a long run of letters is not
        // measured over and over.
        if (lastBreak != kNone && measure(text.substr(start, i + length - start)) > room) {
            pieces.push_back(text.substr(start, lastBreak - start));
            start = lastBreak;
            lastBreak = kNone;
            i = start;
            continue;
        }
        i += length;
    }
    if (start < text.size() || pieces.empty()) pieces.push_back(text.substr(start));
    return pieces;
}
