/*
 * Turns one raw sheet line into tokens, and a time token into milliseconds. SplitCueLine cuts at
 * spaces first and cleans the tokens afterwards, because the quotes must still be there to tell
 * which spaces separate.
 */
#include <limits>

#include "library/cue/CueParser.h"

namespace {

bool IsBlank(char16_t c) { return c <= 32; }

// Trims blanks, drops one quote at the end and one at the start, trims again.
void CleanToken(std::u16string& token) {
    auto trim = [&token] {
        std::size_t begin = 0;
        while (begin < token.size() && IsBlank(token[begin])) ++begin;
        std::size_t end = token.size();
        while (end > begin && IsBlank(token[end - 1])) --end;
        token = token.substr(begin, end - begin);
    };
    trim();
    if (!token.empty() && token.back() == u'"') token.pop_back();
    if (!token.empty() && token.front() == u'"') token.erase(0, 1);
    // Removing the quotes can expose blanks that stood inside them, as in " Name ".
    trim();
}

}  // namespace

int SplitCueLine(std::u16string_view line, CueTokens& tokens) {
    int count = 0;
    std::u16string current;
    bool quoted = false;
    for (const char16_t c : line) {
        if (c == u' ' && !quoted) {
            // Skips leading and repeated spaces. An empty quoted string is still counted, as its
            // quotes keep the token non-empty until CleanToken.
            if (current.empty()) continue;
            tokens[static_cast<std::size_t>(count)] = std::move(current);
            current.clear();
            if (++count == kMaxCueTokens) return 0;  // a space ended the eighth token
            continue;
        }
        // Tracked even past the length limit, so a token that is cut still ends at the right
        // space.
        if (c == u'"') quoted = !quoted;
        if (current.size() < kMaxCueTokenUnits) current.push_back(c);
    }
    if (!current.empty()) tokens[static_cast<std::size_t>(count++)] = std::move(current);
    for (int i = 0; i < count; ++i) CleanToken(tokens[static_cast<std::size_t>(i)]);
    return count;
}

std::uint32_t ParseCueTime(std::u16string_view text) {
    // Saturating parts: a part above this limit cannot give a time below UINT32_MAX anyway.
    constexpr std::uint64_t kPartCap = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t parts[3] = {0, 0, 0};
    int part = 0;
    for (const char16_t c : text) {
        if (c == u':') {
            if (++part == 3) break;
            continue;
        }
        if (c < u'0' || c > u'9') continue;
        std::uint64_t& value = parts[part];
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
        if (value > kPartCap) value = kPartCap;
    }
    // 03:25:37 gives 180000 + 25000 + 493 = 205493. Missing parts count as 0, so a lone number is
    // minutes. With each part capped, the sum fits in 64 bits.
    const std::uint64_t ms = parts[0] * 60000 + parts[1] * 1000 + parts[2] * 1000 / 75;
    return ms > kPartCap ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(ms);
}
