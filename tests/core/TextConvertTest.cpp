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

TEST(TextConvert, StrictAnsiRefusesWhatTheLenientReadingReplaces) {
    std::u16string out = u"kept?";
    EXPECT_TRUE(TryAnsiToWide("\xd6\xd0 ok", out));
    EXPECT_EQ(out, u"\u4e2d ok");
    for (const char* bad : {"ab\xd6", "\xff", "caf\xe9.wav"}) {
        EXPECT_FALSE(TryAnsiToWide(bad, out)) << bad;
        EXPECT_TRUE(out.empty());
    }
}

// Names on disk are bytes: every string of them comes back byte for byte, the UTF-8 in them reads
// as text, and only the bytes that are no UTF-8 become byte units.
TEST(NameBytes, EveryNameSurvivesTheRoundTrip) {
    const struct {
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"plain.wav", u"plain.wav"},
        {"\xe4\xb8\xad.wav", u"\u4e2d.wav"},
        {"\xd6\xd0\xce\xc4.wav", u"\xdcd6\xdcd0\xdcce\xdcc4.wav"},  // GBK 中文
        {"\xc4\xaa.wav", u"\u012a.wav"},                            // GBK 莫, valid UTF-8 by chance
        {"\xe4\xb8.", u"\xdce4\xdcb8."},                            // a sequence cut short
        {"\xed\xa0\x80", u"\xdced\xdca0\xdc80"},                    // an encoded surrogate
        {"\xf0\x9f\x8e\xb5\xff", u"\U0001F3B5\xdcff"},
        {"\xc0\xaf", u"\xdcc0\xdcaf"},  // overlong
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameBytesToWide(c.bytes), c.wide) << c.bytes;
        std::string back;
        ASSERT_TRUE(WideToNameBytes(c.wide, back)) << c.bytes;
        EXPECT_EQ(back, c.bytes);
        EXPECT_EQ(HoldsNameBytes(c.wide), !IsValidUtf8(c.bytes)) << c.bytes;
    }
    // Every two-byte string, too.
    for (int a = 0; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const std::string bytes{static_cast<char>(a ? a : 'x'), static_cast<char>(b)};
            std::string back;
            ASSERT_TRUE(WideToNameBytes(NameBytesToWide(bytes), back));
            ASSERT_EQ(back, bytes) << a << " " << b;
        }
    }
    // A lone surrogate that stands for no byte names nothing.
    std::string out = "x";
    for (const std::u16string& bad : {std::u16string{u'a', char16_t(0xD800)},
                                      std::u16string{char16_t(0xDC7F)}, std::u16string{char16_t(0xDFFF)}}) {
        EXPECT_FALSE(WideToNameBytes(bad, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(NameBytes, ShowAsTheLegacyCodePageWhereTheirBytesAreValidThere) {
    const struct {
        std::string bytes;
        std::u16string shown;
    } cases[] = {
        {"/music/\xd6\xd0\xce\xc4/01 \xc4\xaa\xce\xc4\xce\xb5.wav", u"/music/中文/01 莫文蔚.wav"},
        {"/\xe5\x91\xa8\xe6\x9d\xb0\xe4\xbc\xa6/\xb3\xc2\xde\xc8\xd1\xb8.wav",
         u"/周杰伦/陈奕迅.wav"},                          // UTF-8 folder, GBK file
        {"/music/caf\xe9.wav", u"/music/caf\ufffd.wav"},  // no GBK either
        {"/music/\xc4\xaa.wav", u"/music/Ī.wav"},         // valid UTF-8 is UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(NameForDisplay(NameBytesToWide(c.bytes)), c.shown) << c.bytes;
}
