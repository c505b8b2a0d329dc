/*
 * Checks three text cleanups on UTF-16 units, with inputs that must change beside neighbours that
 * must not. Upper-casing and simplifying edit the string in place, while stripping returns a new
 * one.
 */
#include <gtest/gtest.h>

#include "core/text/SimplifiedChinese.h"
#include "core/text/TextCleanup.h"

TEST(UpperCaseAscii, OnlyAsciiLettersChange) {
    // The accented, sharp s and fullwidth letters have case mappings in Unicode, yet must stay as
    // they are.
    std::u16string text = u"abz AZ \u00e9\u00df \uff41 1-2";
    UpperCaseAscii(text);
    EXPECT_EQ(text, u"ABZ AZ \u00e9\u00df \uff41 1-2");
}

TEST(StripControlCharacters, DropsWhatXmlForbids) {
    const char16_t hi = 0xD83C, lo = 0xDFB5;  // U+1F3B5
    struct Case {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"a\tb\nc\rd", u"a\tb\nc\rd"},
        {std::u16string{u'a', 0x00, 0x01, 0x08, 0x0B, 0x0C, 0x0E, 0x1F, u'b'}, u"ab"},
        {std::u16string{u'a', 0xFFFE, 0xFFFF, 0xFFFD, u'b'}, std::u16string{u'a', 0xFFFD, u'b'}},
        // a well-formed pair stays whole
        {std::u16string{u'x', hi, lo, u'y'}, std::u16string{u'x', hi, lo, u'y'}},
        // lone halves go, and the unit after a lone high surrogate is kept
        {std::u16string{u'x', hi, u'y'}, u"xy"},
        {std::u16string{u'x', lo, u'y'}, u"xy"},
        {std::u16string{u'x', hi}, u"x"},
        {std::u16string{lo, hi, u'z'}, u"z"},
        {std::u16string{hi, hi, lo}, std::u16string{hi, lo}},
        {u"", u""},
    };
    // In the case of two high halves and a low one, the first high half is dropped alone and the
    // second still pairs with the low half.
    for (const auto& c : cases) EXPECT_EQ(StripControlCharacters(c.in), c.out);
}

TEST(ToSimplifiedChinese, MapsTraditionalCharactersOnly) {
    std::u16string text = u"\u570b\u8a9e ABC \u4e2d\u6587 \U0001F3B5";  // 國語 ABC 中文 and a note
    ToSimplifiedChinese(text);
    EXPECT_EQ(text, u"\u56fd\u8bed ABC \u4e2d\u6587 \U0001F3B5");  // 国语
    EXPECT_EQ(SimplifiedForm(u'\u9577'), u'\u957f');              // 長 -> 长
    EXPECT_EQ(SimplifiedForm(u'\u957f'), u'\u957f');
}

// The limit is exclusive and applies to the whole text: one unit below it everything is converted,
// while at the limit not even the first part is.
TEST(ToSimplifiedChinese, LongTextsStayUnchanged) {
    std::u16string below(kMaxSimplifiedUnits - 1, u'\u570b');
    ToSimplifiedChinese(below);
    EXPECT_EQ(below, std::u16string(kMaxSimplifiedUnits - 1, u'\u56fd'));

    std::u16string at(kMaxSimplifiedUnits, u'\u570b');
    ToSimplifiedChinese(at);
    EXPECT_EQ(at, std::u16string(kMaxSimplifiedUnits, u'\u570b'));
}
