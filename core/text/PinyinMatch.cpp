#include "core/text/PinyinMatch.h"

#include <array>
#include <memory>
#include <span>
#include <string>

#include "core/text/SimplifiedChinese.h"
#include "core/util/SearchKey.h"
#include "platform/Resources.h"

namespace {

constexpr std::size_t kUnits = 65536;
using PinyinTable = std::array<std::uint32_t, kUnits>;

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

bool UnitMatches(char16_t textUnit, char16_t patternUnit, const PinyinTable& table) {
    if (textUnit == patternUnit) return true;
    if (patternUnit < u'A' || patternUnit > u'Z') return false;
    return (table[textUnit] >> (patternUnit - u'A')) & 1u;
}

}  // namespace

std::uint32_t PinyinInitialMask(char16_t unit) { return Table()[unit]; }

bool MatchPinyinInitials(std::u16string_view text, std::u16string_view pattern) {
    const PinyinTable& table = Table();

    // NormalizeSearchKey, ToSimplifiedChinese and UpperCaseAscii into a buffer kept per thread:
    // the list filter calls this for every entry of a list at each keystroke.
    thread_local std::u16string prepared;
    prepared.clear();
    prepared.reserve(text.size());
    for (char16_t c : text) {
        // The ideographs are no punctuation: most units of a Chinese title skip the test.
        if ((c < 0x4E00 || c > 0x9FFF) && IsSearchPunctuation(c)) continue;
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        prepared.push_back(c);
    }
    if (prepared.size() < kMaxSimplifiedUnits) {
        for (char16_t& c : prepared)
            if (c >= 0x2E80) c = SimplifiedForm(c);
    }
    if (prepared.empty()) return false;
    if (pattern.size() > prepared.size()) return false;

    for (std::size_t i = 0; i + pattern.size() <= prepared.size(); ++i) {
        std::size_t j = 0;
        while (j < pattern.size() && UnitMatches(prepared[i + j], pattern[j], table)) ++j;
        if (j == pattern.size()) return true;
    }
    return false;
}
