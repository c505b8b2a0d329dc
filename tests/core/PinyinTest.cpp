#include <gtest/gtest.h>

#include <latch>
#include <random>
#include <string>
#include <thread>

#include "core/text/PinyinMatch.h"
#include "core/text/SimplifiedChinese.h"
#include "core/util/SearchKey.h"

namespace {

constexpr std::uint32_t Bit(char letter) { return 1u << (letter - 'A'); }

// The matcher as its contract reads: the text prepared into a string of its own, then searched
// for the pattern unit by unit.
bool MatchByPreparedCopy(std::u16string_view text, std::u16string_view pattern) {
    std::u16string prepared = NormalizeSearchKey(text);
    ToSimplifiedChinese(prepared);
    if (prepared.empty()) return false;
    auto unitMatches = [](char16_t t, char16_t p) {
        if (t == p) return true;
        return p >= u'A' && p <= u'Z' && (PinyinInitialMask(t) & Bit(static_cast<char>(p))) != 0;
    };
    for (std::size_t i = 0; i + pattern.size() <= prepared.size(); ++i) {
        std::size_t j = 0;
        while (j < pattern.size() && unitMatches(prepared[i + j], pattern[j])) ++j;
        if (j == pattern.size()) return true;
    }
    return false;
}

}  // namespace

TEST(PinyinInitialMask, CharactersWithOneOrSeveralReadings) {
    EXPECT_EQ(PinyinInitialMask(u'\u4e2d'), Bit('Z'));               // 中
    EXPECT_EQ(PinyinInitialMask(u'\u957f'), Bit('C') | Bit('Z'));    // 长 chang, zhang
    EXPECT_EQ(PinyinInitialMask(u'\u884c'), Bit('H') | Bit('X'));    // 行 hang, xing
    EXPECT_EQ(PinyinInitialMask(u'A'), 0u);
    EXPECT_EQ(PinyinInitialMask(0xFFFF), 0u);
}

TEST(MatchPinyinInitials, MatchesLettersAgainstChineseAndText) {
    struct Case {
        std::u16string text;
        std::u16string pattern;
        bool matches;
    } cases[] = {
        {u"\u6211\u7231\u4e2d\u56fd", u"Z", true},      // 我爱中国
        {u"\u6211\u7231\u4e2d\u56fd", u"ZG", true},
        {u"\u6211\u7231\u4e2d\u56fd", u"AZG", true},
        {u"\u6211\u7231\u4e2d\u56fd", u"GZ", false},    // order counts
        {u"\u6211\u7231\u4e2d\u56fd", u"\u4e2dG", true},  // a character matches itself
        {u"\u957f\u57ce", u"CC", true},                 // 长城: chang
        {u"\u957f\u57ce", u"ZC", true},                 // zhang
        {u"\u884c", u"H", true},
        {u"\u884c", u"X", true},
        {u"\u884c", u"Y", false},
        {u"Hello, World!", u"LOWO", true},             // punctuation and spaces removed, upper-cased
        {u"Hello, World!", u"WORLDS", false},
        {u"\u300aHello\u300b", u"HELLO", true},
        {u"abc", u"", true},                            // empty pattern: any non-empty text
        {u"", u"", false},
        {u"!? \u3000", u"", false},                     // nothing left after preparation
        {u"ab", u"ABC", false},                         // longer than the text
        {u"A1", u"1", true},
        {u"\u4e2d", u"1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchPinyinInitials(c.text, c.pattern), c.matches)
            << "pattern of " << c.pattern.size() << " units, text of " << c.text.size();
    }
}

TEST(MatchPinyinInitials, TraditionalTextMatchesSimplifiedPattern) {
    // 國語 is simplified to 国语 before matching, so the simplified characters match it.
    EXPECT_TRUE(MatchPinyinInitials(u"\u570b\u8a9e", u"\u56fd\u8bed"));
    EXPECT_TRUE(MatchPinyinInitials(u"\u570b\u8a9e", u"GY"));
}

TEST(MatchPinyinInitials, FirstUseFromSeveralThreadsAtOnce) {
    // The table loads on first use; racing first callers must all see it whole. ctest runs each
    // test in a process of its own, so there these threads are the first users.
    constexpr int kThreads = 4;
    std::latch start(kThreads);
    bool results[kThreads] = {};
    std::thread threads[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        threads[i] = std::thread([&, i] {
            start.arrive_and_wait();
            results[i] = MatchPinyinInitials(u"\u4e2d\u56fd", u"ZG");
        });
    }
    for (auto& t : threads) t.join();
    for (bool r : results) EXPECT_TRUE(r);
}

TEST(MatchPinyinInitials, AgreesWithASearchOfThePreparedText) {
    // Chinese (simplified and traditional, several readings), ASCII of both cases, digits, ASCII,
    // full-width and ideographic punctuation, a full-width letter and a surrogate half.
    const std::u16string units =
        std::u16string(u"\u4e2d\u56fd\u570b\u8a9e\u957f\u884c\u5468\u6770\u4f26\u6c38"
                       u"aZzjJlL1 -,.!\u3000\u300a\u300b\uff01\uff0c\uff21") + std::u16string(1, char16_t{0xD83C});
    std::mt19937 random(11);
    auto pick = [&](std::size_t n) { return units[random() % std::min(n, units.size())]; };
    int matched = 0, cases = 0;
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const std::size_t length = random() % 12;
        for (std::size_t i = 0; i < length; ++i) text += pick(units.size());
        // Patterns as the filter makes them (letters, digits, characters), and some with the
        // punctuation that preparation would have removed.
        std::u16string pattern;
        const std::size_t patternLength = random() % 4;
        for (std::size_t i = 0; i < patternLength; ++i) {
            const char16_t c = pick(round % 5 == 0 ? units.size() : 17);
            pattern += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
        }
        const bool expected = MatchByPreparedCopy(text, pattern);
        EXPECT_EQ(MatchPinyinInitials(text, pattern), expected) << "round " << round;
        matched += expected;
        ++cases;
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(matched, cases / 10);
    EXPECT_LT(matched, cases * 9 / 10);
}

TEST(MatchPinyinInitials, LongTextsAreSimplifiedByTheirPreparedLength) {
    // 國 (traditional) behind filler: simplified to 国 only while the prepared text stays under
    // kMaxSimplifiedUnits, however long the text is before its punctuation goes.
    const std::u16string traditional = u"\u570b";
    const std::u16string simplified = u"\u56fd";
    const std::u16string shortPrepared = std::u16string(kMaxSimplifiedUnits, u' ') + u"ab" + traditional;
    const std::u16string longPrepared = std::u16string(kMaxSimplifiedUnits, u'x') + traditional;
    EXPECT_TRUE(MatchPinyinInitials(shortPrepared, simplified));
    EXPECT_TRUE(MatchPinyinInitials(shortPrepared, u"ABG"));
    EXPECT_FALSE(MatchPinyinInitials(longPrepared, simplified));
    EXPECT_TRUE(MatchPinyinInitials(longPrepared, traditional));
    EXPECT_TRUE(MatchPinyinInitials(longPrepared, u"XG"));
    for (const auto& text : {shortPrepared, longPrepared}) {
        for (const auto& pattern : {simplified, traditional, std::u16string(u"XG"), std::u16string(u"G")})
            EXPECT_EQ(MatchPinyinInitials(text, pattern), MatchByPreparedCopy(text, pattern));
    }
}
