#include "core/text/PinyinMatch.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "core/text/SimplifiedChinese.h"
#include "core/util/SearchKey.h"
#include "platform/Resources.h"

namespace {

constexpr std::size_t kUnits = 65536;
using PinyinTable = std::array<std::uint32_t, kUnits>;

// In a unit's letter mask: the unit is search punctuation and is passed over.
constexpr std::uint32_t kSkipUnit = 1u << 31;

std::unique_ptr<PinyinTable> LoadPinyinTable() {
    auto table = std::make_unique<PinyinTable>();  // zeroed: a missing or short resource leaves 0
    const std::span<const unsigned char> bytes = platform::FindProgramResource("CHINESE");
    const std::size_t count = std::min(kUnits, bytes.size() / 4);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes.data() + 4 * i;
        (*table)[i] = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                      (std::uint32_t(p[3]) << 24);
    }
    return table;
}

const PinyinTable& Table() {
    // Built on first use; a function-local static is initialised once even when threads race.
    static const std::unique_ptr<PinyinTable> table = LoadPinyinTable();
    return *table;
}

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// The letters A-Z (bits 0-25) that a prepared unit matches: itself when it is one, and the
// initials of its readings.
std::uint32_t LettersOf(char16_t prepared, const PinyinTable& pinyin) {
    const std::uint32_t own = (prepared >= u'A' && prepared <= u'Z') ? 1u << (prepared - u'A') : 0u;
    return own | pinyin[prepared];
}

// What preparing a text does to each of its units, looked up in one read: whether the unit is
// search punctuation (passed over), and else its form after upper-casing and simplifying with the
// letters that form matches. The list filter runs every title of a list through this at each
// keystroke, so a unit costs a table read instead of a preparation pass into a buffer.
struct PreparedUnits {
    std::array<std::uint32_t, kUnits> letters;  // LettersOf the form, or kSkipUnit
    std::array<char16_t, kUnits> form;
};

std::unique_ptr<PreparedUnits> BuildPreparedUnits() {
    const PinyinTable& pinyin = Table();
    auto units = std::make_unique<PreparedUnits>();
    for (std::size_t i = 0; i < kUnits; ++i) {
        const auto c = static_cast<char16_t>(i);
        char16_t form = UpperAscii(c);
        if (form >= 0x2E80) form = SimplifiedForm(form);
        units->form[i] = form;
        units->letters[i] = IsSearchPunctuation(c) ? kSkipUnit : LettersOf(form, pinyin);
    }
    return units;
}

const PreparedUnits& Prepared() {
    static const std::unique_ptr<PreparedUnits> units = BuildPreparedUnits();
    return *units;
}

// Prepared units as simplified (texts shorter than kMaxSimplifiedUnits after preparation).
struct SimplifiedUnits {
    const PreparedUnits& table;
    std::uint32_t Letters(char16_t c) const { return table.letters[c]; }
    char16_t Form(char16_t c) const { return table.form[c]; }
};

// Prepared units left unsimplified (longer texts).
struct PlainUnits {
    const PinyinTable& pinyin;
    std::uint32_t Letters(char16_t c) const {
        return IsSearchPunctuation(c) ? kSkipUnit : LettersOf(UpperAscii(c), pinyin);
    }
    char16_t Form(char16_t c) const { return UpperAscii(c); }
};

// Whether the text unit, not passed over, matches the pattern unit.
template <typename Units>
bool UnitMatches(const Units& units, char16_t textUnit, char16_t patternUnit) {
    const std::uint32_t letters = units.Letters(textUnit);
    if (patternUnit >= u'A' && patternUnit <= u'Z') return (letters >> (patternUnit - u'A')) & 1u;
    return !(letters & kSkipUnit) && units.Form(textUnit) == patternUnit;
}

// The search of the prepared text for the pattern, made on the text itself: the units that
// preparing removes are passed over wherever they stand, so the result equals a search of the
// prepared text, and nothing is built.
template <typename Units>
bool FindPrepared(const Units& units, std::u16string_view text, std::u16string_view pattern) {
    const std::size_t n = text.size();
    if (pattern.empty()) {
        for (char16_t c : text)
            if (!(units.Letters(c) & kSkipUnit)) return true;
        return false;
    }
    for (std::size_t start = 0; start < n; ++start) {
        if (!UnitMatches(units, text[start], pattern[0])) continue;
        std::size_t at = start + 1;
        std::size_t j = 1;
        for (; j < pattern.size(); ++j, ++at) {
            while (at < n && (units.Letters(text[at]) & kSkipUnit)) ++at;
            // The text ran out: no later start has more of it left.
            if (at == n) return false;
            if (!UnitMatches(units, text[at], pattern[j])) break;
        }
        if (j == pattern.size()) return true;
    }
    return false;
}

}  // namespace

std::uint32_t PinyinInitialMask(char16_t unit) { return Table()[unit]; }

bool MatchPinyinInitials(std::u16string_view text, std::u16string_view pattern) {
    // Simplified unless the prepared text is kMaxSimplifiedUnits long or more, as
    // ToSimplifiedChinese leaves such texts; a shorter text is shorter prepared.
    bool simplify = text.size() < kMaxSimplifiedUnits;
    if (!simplify) {
        std::size_t kept = 0;
        for (char16_t c : text) kept += !IsSearchPunctuation(c);
        simplify = kept < kMaxSimplifiedUnits;
    }
    if (simplify) return FindPrepared(SimplifiedUnits{Prepared()}, text, pattern);
    return FindPrepared(PlainUnits{Table()}, text, pattern);
}
