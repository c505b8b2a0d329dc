#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "core/text/PinyinMatch.h"

namespace {

constexpr std::uint32_t Bit(char letter) { return 1u << (letter - 'A'); }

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
