#include <gtest/gtest.h>

#include "core/text/TextConvert.h"

TEST(TextConvert, Utf8RoundTripsEveryPlane) {
    const std::u16string wide = u"a\u00e9\u4e2d\U0001F3B5z";
    const std::string utf8 = WideToUtf8(wide);
    EXPECT_EQ(utf8, "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb5z");
    EXPECT_EQ(Utf8ToWide(utf8), wide);
}

TEST(TextConvert, BadUtf8BecomesReplacementsNotNothing) {
    struct Case {
        const char* bytes;
        std::u16string expected;
    } cases[] = {
        {"a\xff" "b", u"a\ufffdb"},
        {"\xc0\xaf", u"\ufffd\ufffd"},            // overlong slash
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},  // encoded surrogate
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
        {"\xe4\xb8", u"\ufffd"},                  // cut short at the end
        {"\xd6\xd0\xce\xc4", u"\ufffd\ufffd\ufffd\ufffd"},  // GBK, not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.expected) << c.bytes;
        EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.bytes;
    }
    EXPECT_TRUE(IsValidUtf8("plain ascii"));
    EXPECT_TRUE(IsValidUtf8("\xe4\xb8\xad\xe6\x96\x87"));
}

TEST(TextConvert, LoneSurrogatesEncodeAsReplacement) {
    const std::u16string wide = {u'x', char16_t(0xD800), u'y', char16_t(0xDC00)};
    EXPECT_EQ(WideToUtf8(wide), "x\xef\xbf\xbdy\xef\xbf\xbd");
}

TEST(TextConvert, AnsiCodePageIsGb18030ByDefault) {
    EXPECT_EQ(GetAnsiCodePage(), "GB18030");
    EXPECT_EQ(AnsiToWide("\xd6\xd0\xce\xc4"), u"\u4e2d\u6587");
    EXPECT_EQ(WideToAnsi(u"\u4e2d\u6587 ok"), "\xd6\xd0\xce\xc4 ok");
    // A stray lead byte at the end is replaced; what came before survives.
    EXPECT_EQ(AnsiToWide("ab\xd6"), u"ab\ufffd");
}

TEST(TextConvert, CodePageCanBeChangedAndUnknownNamesAreRefused) {
    EXPECT_FALSE(SetAnsiCodePage("NO-SUCH-CODEPAGE"));
    ASSERT_TRUE(SetAnsiCodePage("CP1252"));
    EXPECT_EQ(AnsiToWide("\xe9"), u"\u00e9");
    EXPECT_EQ(WideToAnsi(u"\u4e2d"), "?");
    ASSERT_TRUE(SetAnsiCodePage("GB18030"));
    EXPECT_EQ(AnsiToWide("\xd6\xd0"), u"\u4e2d");
}
