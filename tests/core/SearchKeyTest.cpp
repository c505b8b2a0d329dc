/*
 * Checks how text is prepared for searching: punctuation and spaces are dropped, a-z become upper
 * case, and Chinese characters stay as they are.
 */
#include <gtest/gtest.h>

#include "core/util/SearchKey.h"

TEST(NormalizeSearchKey, RemovesPunctuationAndUpperCasesAscii) {
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"\u300aHello, World\u300b", u"HELLOWORLD"},
        {u"\uff08\u5468\u6770\u4f26\uff09\u3000\u3010Live\u3011\u3002", u"\u5468\u6770\u4f26LIVE"},
        {u"a-b_c~d@e[f]g{h}i`j", u"ABCDEFGHIJ"},
        {u"\u00e9t\u00e9 \uff41\uff22", u"\u00e9T\u00e9\uff41\uff22"},  // only a-z folded; full-width letters stay
        {u"tab\tstays", u"TAB\tSTAYS"},                               // controls are not punctuation
        {u"\u300c\u300d", u"\u300c\u300d"},                           // corner brackets are not in the set
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeSearchKey(c.in), c.out);
}

TEST(NormalizeSearchKey, PunctuationSetHas75Characters) {
    int count = 0;
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop. Each hit adds 1.
    for (unsigned c = 0; c <= 0xFFFF; ++c) count += IsSearchPunctuation(static_cast<char16_t>(c));
    EXPECT_EQ(count, 75);
    // The total does not tell which characters are in the set, so the ends of its ranges are
    // named. Those ranges give 15 + 7 + 6 + 4 = 32 ASCII marks and 32 full-width ones; the space
    // and ten CJK characters make 75.
    for (char16_t c : {u'!', u'/', u':', u'@', u'[', u'`', u'{', u'~', u' ', u'\uff01', u'\uff0f', u'\uff1a',
                       u'\uff20', u'\uff3b', u'\uff40', u'\uff5b', u'\uff5e', u'\u3000', u'\u3002', u'\u300a',
                       u'\u300b', u'\u300e', u'\u300f', u'\u3010', u'\u3011', u'\u3016', u'\u3017'}) {
        EXPECT_TRUE(IsSearchPunctuation(c)) << int(c);
    }
    // Several of these lie right beside a range, such as '0' after '/' and U+FF5F after U+FF5E.
    for (char16_t c : {u'0', u'9', u'A', u'z', u'\uff10', u'\uff21', u'\uff00', u'\uff5f', u'\u3001', u'\u300c'}) {
        EXPECT_FALSE(IsSearchPunctuation(c)) << int(c);
    }
}
