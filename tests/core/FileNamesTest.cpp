#include <gtest/gtest.h>

#include <string>

#include "core/text/TextConvert.h"
#include "core/util/FileNames.h"
#include "core/util/Trim.h"

TEST(MakeValidFileName, Cleans) {
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"..a:b?.", u"ab"},
        {u"AC/DC - Back\\In|Black*?", u"ACDC - BackInBlack"},
        {u"Wow! \"Live\" <2009>", u"Wow Live 2009"},
        {std::u16string{u'a', 0x01, u'\t', 0x1F, u'b'}, u"ab"},
        {u"  ...hidden", u"hidden"},
        {u"name...", u"name"},
        {u"...", u""},
        {u"\u5468\u6770\u4f26 - \u7a3b\u9999.LRC", u"\u5468\u6770\u4f26 - \u7a3b\u9999.LRC"},
    };
    for (auto c : cases) {
        MakeValidFileName(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(MakeValidFileName, LooksAtTheFirst255BytesOnly) {
    std::u16string ascii(300, u'x');
    ascii[254] = u'.';
    ascii[255] = u'?';  // beyond the cap: never seen
    MakeValidFileName(ascii);
    EXPECT_EQ(ascii, std::u16string(254, u'x'));  // cut at 255, then the trailing dot removed

    // 中 is 3 bytes in UTF-8: 85 of them fill 255 bytes exactly.
    std::u16string chinese(100, u'\u4e2d');
    MakeValidFileName(chinese);
    EXPECT_EQ(chinese.size(), 85u);

    // One ASCII letter first: the 86th character would not fit whole, so 84 follow.
    std::u16string mixed = u"a" + std::u16string(100, u'\u4e2d');
    MakeValidFileName(mixed);
    EXPECT_EQ(WideToUtf8(mixed).size(), 253u);
}

TEST(MakeValidFileNameWithExtension, KeepsTheExtensionAndGivesEmptyStemsANameOfTheirOwn) {
    const std::u16string longChinese(90, u'\u4e2d');  // 270 bytes: beyond any name
    const std::u16string longTitle = u"\u6b4c\u624b - " + longChinese;
    struct Case {
        const char* name;
        std::u16string stem, extension, expected;
    } const cases[] = {
        {"fits: as the whole name is cleaned", u"AC/DC - T?", u".LRC", u"ACDC - T.LRC"},
        {"leading dots and blanks", u" ..a", u".image", u"a.image"},
        {"trailing dots stay before the extension", u"a..", u".LRC", u"a...LRC"},
        // 255 - 4 bytes leave room for 83 three-byte characters.
        {"long Chinese stem cut by whole characters", longChinese, u".LRC",
         std::u16string(83, u'\u4e2d') + u".LRC"},
        {"a cut never splits a surrogate pair", std::u16string(250, u'a') + u"\U0001F3B5", u".LRC",
         std::u16string(250, u'a') + u".LRC"},
        {"dropped characters make room", std::u16string(300, u'?') + u"x", u".LRC", u"x.LRC"},
        {"empty", u"", u".image", u""},
    };
    for (const Case& c : cases) {
        const std::u16string name = MakeValidFileNameWithExtension(c.stem, c.extension);
        EXPECT_EQ(name, c.expected) << c.name;
        EXPECT_LE(WideToUtf8(name).size(), kMaxFileNameBytes) << c.name;
    }
    const std::u16string lyric = MakeValidFileNameWithExtension(longTitle, u".LRC");
    EXPECT_TRUE(lyric.ends_with(u".LRC")) << WideToUtf8(lyric);
    EXPECT_EQ(WideToUtf8(lyric).size(), 255u - 2);  // a three-byte character would not fit whole

    // Names that clean to nothing get a stem of their own instead of a bare or hidden extension;
    // the same text always gives the same name, another text another.
    std::u16string seen[6];
    const std::u16string empties[] = {u"..", u".", u"  ", u"???", u". .", u"\x01"};
    for (std::size_t i = 0; i < std::size(empties); ++i) {
        seen[i] = MakeValidFileNameWithExtension(empties[i], u".image");
        EXPECT_EQ(seen[i].size(), std::u16string(u"_12345678.image").size()) << WideToUtf8(seen[i]);
        EXPECT_EQ(seen[i].front(), u'_');
        EXPECT_TRUE(seen[i].ends_with(u".image"));
        EXPECT_EQ(seen[i], MakeValidFileNameWithExtension(empties[i], u".image"));
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]);
    }
}

TEST(CapUtf8Bytes, NeverSplitsASurrogatePair) {
    // U+1F3B5 is a pair of units and 4 bytes; 253 ASCII bytes leave room for 2 only.
    std::u16string text = std::u16string(253, u'a') + u"\U0001F3B5";
    CapUtf8Bytes(text, 255);
    EXPECT_EQ(text, std::u16string(253, u'a'));

    text = std::u16string(251, u'a') + u"\U0001F3B5\U0001F3B5";
    CapUtf8Bytes(text, 255);
    EXPECT_EQ(text, std::u16string(251, u'a') + u"\U0001F3B5");

    // A two-byte character that fits exactly.
    text = std::u16string(253, u'a') + u"\u00e9\u00e9";
    CapUtf8Bytes(text, 255);
    EXPECT_EQ(text, std::u16string(253, u'a') + u"\u00e9");
    EXPECT_LE(WideToUtf8(text).size(), 255u);
}

TEST(StripInvalidPathChars, KeepsSeparatorsAndExclamationMarks) {
    std::u16string path = u"  /lyrics/Wow! <Live>: \"A*B?\"|x.LRC\n";
    StripInvalidPathChars(path);
    EXPECT_EQ(path, u"/lyrics/Wow! <Live>: ABx.LRC");

    std::u16string longPath = u"/" + std::u16string(200, u'\u00e9');  // 401 bytes
    StripInvalidPathChars(longPath);
    EXPECT_EQ(WideToUtf8(longPath).size(), 255u);  // "/" and 127 two-byte characters
}

TEST(Trim, RemovesBlanksAtBothEnds) {
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"  a b \t\r\n", u"a b"},
        {u" \x01\x1f ", u""},
        {u"", u""},
        {u"x", u"x"},
        {u"\u3000x\u3000", u"\u3000x\u3000"},  // only codes up to 32 are blanks
    };
    for (const auto& c : cases) {
        std::u16string s = c.in;
        TrimString(s);
        EXPECT_EQ(s, c.out);

        std::u16string buffer = c.in;  // the buffer form keeps its terminator in place
        TrimChars(buffer.data());
        EXPECT_EQ(std::u16string(buffer.c_str()), c.out);
    }
    TrimChars(nullptr);
}
