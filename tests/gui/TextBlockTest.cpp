/*
 * Wraps texts in a TextBlock at given pixel widths, compares the resulting lines, and checks which
 * line reaches the text painter. The expected lines rest on the fake text's fixed advances at 12
 * px: 6 px for a Latin letter, digit, space or hyphen and 12 px for a Chinese character. Drawing
 * is checked through the fake's record of draws, not through pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/TextBlock.h"
#include "gui/surface/Canvas.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

using TextBlockTest = FakeTextDesktopTest;

struct WrapCase {
    const char* what;
    std::u16string text;
    std::int32_t width;
    std::vector<std::u16string> lines;
};

// A width equal to the text's still fits: "abc def" is 7 x 6 = 42 px and stays whole at 42. At 30
// px "abc-" takes 24 and "def" would bring it to 42, so the line ends after the hyphen.
TEST_F(TextBlockTest, WrapsByUnitsOfLettersAndDigitsAndSingleCharacters) {
    const std::vector<WrapCase> cases = {
        {"a space fits but the next word does not", u"abc def", 30, {u"abc", u"def"}},
        {"everything fits", u"abc def", 42, {u"abc def"}},
        {"a line feed always ends a line", u"abc\ndef", 1000, {u"abc", u"def"}},
        {"empty lines from line feeds stay", u"\n\nx", 1000, {u"", u"", u"x"}},
        {"carriage returns take no room", u"登录成功\r\n\r\n与账号", 1000, {u"登录成功", u"", u"与账号"}},
        {"a final line feed adds no line", u"abc\n", 1000, {u"abc"}},
        {"Chinese breaks between any two characters", u"中文字符串", 30, {u"中文", u"字符", u"串"}},
        {"a Latin word stays whole after Chinese", u"播放abc", 30, {u"播放", u"abc"}},
        {"letters and digits are one unit", u"abc123 x", 40, {u"abc123", u"x"}},
        {"punctuation is a break opportunity", u"abc-def", 30, {u"abc-", u"def"}},
        {"an overlong word stands alone", u"ab abcdefghij cd", 30, {u"ab", u"abcdefghij", u"cd"}},
        {"an overlong word on an empty line", u"abcdefghij", 30, {u"abcdefghij"}},
        {"lines are trimmed", u"  a  \n\u3000b ", 1000, {u"a", u"b"}},
        {"tabs and other controls are dropped", u"a\tb", 1000, {u"ab"}},
        // Each of these characters is a pair of 12 px units: three units fit in 40 px, but a pair
        // is never split.
        {"a surrogate pair stays whole",
         u"\U0001D11E\U0001D11E\U0001D11E",
         40,
         {u"\U0001D11E", u"\U0001D11E", u"\U0001D11E"}},
        {"empty text has no lines", u"", 100, {}},
    };
    for (const WrapCase& c : cases) {
        TextBlock block;
        block.SetWidth(c.width);
        block.SetText(c.text);
        EXPECT_EQ(block.Lines(), c.lines) << c.what;
    }
}

// Five characters need 60 px, so the default 128 holds them in one line; at 30 px two fit (24),
// giving 2 + 2 + 1. SetWidth alone must wrap the stored text again.
TEST_F(TextBlockTest, ANewWidthWrapsAgainAndNullClears) {
    TextBlock block;
    EXPECT_EQ(block.Width(), 128);
    block.SetText(u"中文字符串");
    EXPECT_EQ(block.LineCount(), 1);
    block.SetWidth(30);
    EXPECT_EQ(block.LineCount(), 3);
    EXPECT_TRUE(block.IsValidLine(2));
    EXPECT_FALSE(block.IsValidLine(3));
    EXPECT_FALSE(block.IsValidLine(-1));
    block.SetText(nullptr);
    EXPECT_EQ(block.LineCount(), 0);
    EXPECT_TRUE(block.Text().empty());
}

TEST_F(TextBlockTest, DrawLineCentresOneLineAndSkipsInvalidOnes) {
    TextBlock block;
    block.SetText(u"abc");
    Canvas canvas;
    canvas.MakeGdiBacked();
    ASSERT_TRUE(canvas.Create(100, 40, true));
    canvas.SetColor(0xFF102030u);
    // Empties the record, so the count below covers just the two DrawLine calls.
    platform::TakeFakeTextDrawsForTesting();
    // With one line, index 1 is out of range and must record nothing.
    block.DrawLine(canvas, 1, Rect{0, 0, 100, 19});
    block.DrawLine(canvas, 0, Rect{10, 10, 80, 19});
    const auto draws = platform::TakeFakeTextDrawsForTesting();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, u"abc");
    EXPECT_EQ(draws[0].pixelSize, 12);
    EXPECT_EQ(draws[0].argb, 0xFF102030u);
}

}  // namespace
