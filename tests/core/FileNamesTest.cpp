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
