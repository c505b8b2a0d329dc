#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/text/TextConvert.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "online/lyrics/LyricView.h"
#include "platform/Application.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/OffscreenGui.h"

namespace {

// Loads LRC text the way a load does: under the lock, line by line, then sorted. The view's
// fields are left as they were, as a load that comes without a reset leaves them.
void Load(LyricView& view, std::u16string_view lrc) {
    view.Clear();
    ByteLockGuard guard(view.lock);
    while (!lrc.empty()) {
        const std::size_t end = std::min(lrc.find(u'\n'), lrc.size());
        view.ParseLine(lrc.substr(0, end));
        lrc.remove_prefix(std::min(end + 1, lrc.size()));
    }
    view.SortLines();
}

struct Drawn {
    std::string text;
    platform::TextBox box;
    std::uint32_t argb;
};

std::vector<Drawn> TakeDraws() {
    std::vector<Drawn> out;
    for (const auto& draw : platform::TakeFakeTextDrawsForTesting()) {
        out.push_back({WideToUtf8(draw.text), draw.box, draw.argb});
    }
    return out;
}

// Fake text: an ASCII unit is 6 px wide, a Chinese character (or either half of a surrogate
// pair) 12 px.
class LyricViewTest : public FakeTextDesktopTest {
protected:
    Canvas Target(std::int32_t w, std::int32_t h) {
        Canvas canvas;
        canvas.MakeGdiBacked();
        EXPECT_TRUE(canvas.Create(w, h, false));
        return canvas;
    }
    LyricView view;
};

TEST_F(LyricViewTest, TheLastLineEndsTenSecondsOnOrTwoSecondsBeforeTheTrackEnds) {
    Load(view, u"[00:00]a\n[01:40]b");
    struct Case {
        std::int32_t duration;
        std::int32_t end;
    };
    const Case cases[] = {
        {105000, 103000},  // the track ends first
        {300000, 110000},  // ten seconds
        {0, 110000},       // duration not known
    };
    for (const Case& c : cases) {
        view.trackDuration = c.duration;
        EXPECT_EQ(view.LineEndTime(1), c.end) << c.duration;
        EXPECT_EQ(view.LineEndTime(7), c.end) << c.duration;  // past the last line
        EXPECT_EQ(view.LineEndTime(0), 100000);               // the next line's start
    }
    Load(view, u"[35791:23.000]late");  // 10 s before the largest time: the end cannot wrap around
    view.trackDuration = 0;
    EXPECT_EQ(view.LineEndTime(0), 2147483647);
    view.Reset();
    EXPECT_EQ(view.LineEndTime(0), 0);
}

TEST_F(LyricViewTest, BeforeTheFirstLineTheLyricsTurnActiveAFewSecondsEarly) {
    Load(view, u"[00:08]first\n[00:20]second");
    struct Case {
        std::int32_t position;
        std::int32_t current;
        bool activeVertical;
        bool activeHorizontal;
    };
    const Case cases[] =
        {
            {0, -1, false, false},   {3000, -1, false, false}, {3001, -1, false, true},
            {5000, -1, false, true}, {7000, -1, false, true},  {7001, -1, true, true},
            {8000, 0, true, true},   {19999, 0, true, true},   {20000, 1, true, true},
            {29999, 1, true, true},  {30000, 2, false, false},  // past the last line's ten seconds
        };
    for (const Case& c : cases) {
        view.UpdatePosition(c.position);
        EXPECT_EQ(view.currentLine, c.current) << c.position;
        EXPECT_EQ(view.active, c.activeVertical) << c.position;
        view.UpdateHorizontalPosition(c.position);
        EXPECT_EQ(view.currentLine, c.current) << c.position;
        EXPECT_EQ(view.active, c.activeHorizontal) << c.position;
    }
}

TEST_F(LyricViewTest, ALineChangeStartsASlideThatSettlesInTwelveUpdates) {
    Load(view, u"[00:00]a\n[00:10]b");
    EXPECT_TRUE(view.UpdatePosition(10000));
    std::vector<std::int32_t> slide{view.slideOffset};
    for (int i = 1; i <= 12; ++i) {
        EXPECT_TRUE(view.UpdatePosition(10000 + i));
        slide.push_back(view.slideOffset);
    }
    EXPECT_EQ(slide, (std::vector<std::int32_t>{20, 17, 14, 12, 10, 8, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(view.UpdatePosition(10100));  // settled, same line, already shown
    EXPECT_TRUE(view.UpdatePosition(500));     // back to the first line: a new slide
    EXPECT_EQ(view.slideOffset, 20);
}

TEST_F(LyricViewTest, BothOffsetsMoveALineEarlier) {
    struct Case {
        const char16_t* lrc;
        std::int32_t trackOffset;
    };
    const Case cases[] = {
        {u"[00:00]a\n[00:10]b", 500},
        {u"[offset:500]\n[00:00]a\n[00:10]b", 0},
        {u"[offset:1000]\n[00:00]a\n[00:10]b", -500},
    };
    for (const Case& c : cases) {
        Load(view, c.lrc);
        view.trackLyricOffset = c.trackOffset;
        view.UpdatePosition(9499);
        EXPECT_EQ(view.currentLine, 0) << WideToUtf8(c.lrc);
        view.UpdatePosition(9500);
        EXPECT_EQ(view.currentLine, 1) << WideToUtf8(c.lrc);
        view.UpdateHorizontalPosition(9499);
        EXPECT_EQ(view.currentLine, 0) << WideToUtf8(c.lrc);
        view.UpdateHorizontalPosition(9500);
        EXPECT_EQ(view.currentLine, 1) << WideToUtf8(c.lrc);
        EXPECT_EQ(view.inLineOffset, 0);
    }
}

TEST_F(LyricViewTest, ARepaintIsAskedForOnlyWhenSomethingShowsDifferently) {
    EXPECT_FALSE(view.UpdatePosition(1000));  // nothing loaded, nothing shown
    Load(view, u"[00:00]a\n[00:10]b");
    EXPECT_TRUE(view.UpdatePosition(1000));
    for (int i = 0; i < 12; ++i) view.UpdatePosition(1001 + i);
    EXPECT_FALSE(view.UpdatePosition(2000));  // same line, slide over
    EXPECT_FALSE(view.UpdatePosition(2000));  // same position

    // Switching layouts recomputes: the other layout's last position was overwritten.
    EXPECT_TRUE(view.UpdateHorizontalPosition(2000));  // a new in-line offset
    EXPECT_FALSE(view.UpdateHorizontalPosition(2000));
    EXPECT_EQ(view.verticalLastPosition, LyricView::kOtherLayoutPosition);

    view.Reset();
    EXPECT_TRUE(view.UpdatePosition(3000));  // the lyrics went away
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(view.UpdatePosition(4000));
}

TEST_F(LyricViewTest, AFreshLoadIsPlacedEvenWhileThePositionStandsStill) {
    Load(view, u"[00:00]a\n[00:01]b\n[00:02]c\n[00:03]d\n[00:04]e");
    view.UpdatePosition(4500);
    ASSERT_EQ(view.currentLine, 4);
    for (int i = 0; i < 12; ++i) view.UpdatePosition(4500 + i + 1);
    ASSERT_FALSE(view.UpdatePosition(4512));

    // Paused at 4.512 s, another lyric arrives without a reset: its table is shorter than the
    // index the view had reached. Drawing it first must not read past it.
    Load(view, u"[00:00]new\n[00:03]other");
    Canvas canvas = Target(200, 100);
    view.DrawVertical(canvas, 0, 0, 200, 100, 255);
    TakeDraws();
    EXPECT_TRUE(view.UpdatePosition(4512));
    EXPECT_EQ(view.currentLine, 1);
    view.DrawVertical(canvas, 0, 0, 200, 100, 255);
    const auto draws = TakeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].text, "other");
}

TEST_F(LyricViewTest, TheRowAdvancesThroughEachLineInProportionToItsTime) {
    // Widths 24 and 48: slots of 48 and 72 pixels.
    Load(view, u"[00:00]abcd\n[00:10]abcdefgh\n[00:20]x");
    struct Case {
        std::int32_t position;
        std::int32_t current;
        std::int32_t inLine;
        std::int32_t lineStart;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {5000, 0, 24, 0},   {9999, 0, 47, 0},  {10000, 1, 0, 48},
        {15000, 1, 36, 48}, {20000, 2, 0, 120}, {35000, 3, 0, -1},  // after the last line the offset rests at
                                                                    // 0
    };
    for (const Case& c : cases) {
        view.UpdateHorizontalPosition(c.position);
        EXPECT_EQ(view.currentLine, c.current) << c.position;
        EXPECT_EQ(view.inLineOffset, c.inLine) << c.position;
        if (c.lineStart >= 0) EXPECT_EQ(view.lineStart, c.lineStart) << c.position;
    }
    // A line 12,024 pixels of slot played 300 s into 400: the product passes 32 bits.
    Load(view, u"[00:00]" + std::u16string(1000, u'歌') + u"\n[06:40]end");
    view.UpdateHorizontalPosition(300000);
    EXPECT_EQ(view.inLineOffset, 9018);
}

TEST_F(LyricViewTest, TheRowKeepsThePlayedPointAtTheMiddle) {
    Load(view, u"[00:00]abcd\n[00:10]abcdefgh\n[00:20]x\n[00:30]yy");
    view.normalColor = 0x102030;
    view.highlightColor = 0xFF00FF00u;     // the alpha byte is ignored
    view.UpdateHorizontalPosition(15000);  // line 1, 36 pixels in
    Canvas canvas = Target(300, 40);
    view.DrawHorizontal(canvas, 50, 10, 200, 20);
    const auto draws = TakeDraws();
    // Line 1 starts at 50 + 100 - 36 = 114, line 2 at 114 + 72, line 3 at 186 + 30 (a fifth line
    // would start past the right edge at 250); line 0 at 114 - 48.
    struct Expect {
        const char* text;
        float x;
        float w;
        std::uint32_t argb;
    };
    const Expect expected[] = {
        {"abcdefgh", 114, 50, 0xFF00FF00u},
        {"x", 186, 8, 0xFF102030u},
        {"yy", 216, 14, 0xFF102030u},
        {"abcd", 66, 26, 0xFF102030u},
    };
    ASSERT_EQ(draws.size(), std::size(expected));
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].text, expected[i].text);
        EXPECT_EQ(draws[i].box.x, expected[i].x) << expected[i].text;
        EXPECT_EQ(draws[i].box.w, expected[i].w) << expected[i].text;
        EXPECT_EQ(draws[i].box.y, 10.0f);
        EXPECT_EQ(draws[i].box.h, 20.0f);
        EXPECT_EQ(draws[i].argb, expected[i].argb) << expected[i].text;
    }
}

TEST_F(LyricViewTest, NeighboursFadeWithDistanceDownToAFloor) {
    std::u16string lrc;
    for (int i = 0; i < 20; ++i) lrc += u"[00:" + Utf8ToWide(std::to_string(10 + i)) + u"]line\n";
    Load(view, lrc);
    view.normalColor = 0x336699;
    view.highlightColor = 0xFFCC00;
    view.UpdatePosition(20500);  // line 10
    view.slideOffset = 0;
    Canvas canvas = Target(300, 220);
    view.DrawVertical(canvas, 10, 20, 200, 200, 255);
    auto draws = TakeDraws();
    // 200 high: eleven slots, a step of 512 / 11 = 46 per line, a floor of 64 - 11.
    // The current line's top is at 20 + 90; lines 5 to 15 are drawn.
    ASSERT_EQ(draws.size(), 11u);
    std::vector<std::uint32_t> alphas;
    for (const Drawn& d : draws) alphas.push_back(d.argb >> 24);
    EXPECT_EQ(alphas, (std::vector<std::uint32_t>{53, 71, 117, 163, 209, 255, 209, 163, 117, 71, 53}));
    EXPECT_EQ(draws[5].argb, 0xFFFFCC00u);
    EXPECT_EQ(draws[4].argb & 0xFFFFFFu, 0x336699u);
    EXPECT_EQ(draws[5].box.y, 110.0f);
    EXPECT_EQ(draws[6].box.y, 130.0f);
    EXPECT_EQ(draws[5].box.x, 14.0f);
    EXPECT_EQ(draws[5].box.w, 196.0f);

    // A lower alpha caps every line; a slide shifts them all down.
    view.slideOffset = 20;
    view.DrawVertical(canvas, 10, 20, 200, 200, 100);
    draws = TakeDraws();
    for (const Drawn& d : draws) EXPECT_LE(d.argb >> 24, 100u);
    ASSERT_FALSE(draws.empty());
    bool sawCurrent = false;
    for (const Drawn& d : draws) {
        if (d.argb == 0x64FFCC00u) {
            sawCurrent = true;
            EXPECT_EQ(d.box.y, 130.0f);
        }
    }
    EXPECT_TRUE(sawCurrent);

    view.DrawVertical(canvas, 10, 20, 200, 200, 0);
    EXPECT_TRUE(TakeDraws().empty());
}

TEST_F(LyricViewTest, AnEmptyLineKeepsItsSlotEmpty) {
    Load(view, u"[00:00]a\n[00:01]\n[00:02]c");
    view.UpdatePosition(1500);
    view.slideOffset = 0;
    Canvas canvas = Target(200, 100);
    view.DrawVertical(canvas, 0, 0, 200, 100, 255);
    const auto draws = TakeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].text, "a");
    EXPECT_EQ(draws[0].box.y, 20.0f);
    EXPECT_EQ(draws[1].text, "c");
    EXPECT_EQ(draws[1].box.y, 60.0f);
}

TEST_F(LyricViewTest, AWideCurrentLineWrapsWhereItsScriptAllows) {
    struct Case {
        const char16_t* text;
        std::vector<std::string> pieces;
    };
    // 64 wide: 60 pixels of room, five Chinese characters or ten ASCII ones.
    const Case cases[] = {
        {u"一二三四五六七", {"一二三四五", "六七"}},      // any character
        {u"hello big world", {"hello big", " world"}},    // only before a non-letter
        {u"abcdefghijklm 中", {"abcdefghijklm", " 中"}},  // a word too wide overflows
        // The pair's high half alone would still fit on the first row.
        {u"一二三四\U0001F600x", {"一二三四", "\U0001F600x"}},
        {u"我爱你一Baby", {"我爱你一", "Baby"}},  // a break before the line's first word
        {u"ab一二三Baby", {"ab一二", "三Baby"}},  // a later word stays with what leads it
    };
    for (const Case& c : cases) {
        Load(view, std::u16string(u"[00:00]") + c.text + u"\n[00:10]next");
        view.UpdatePosition(1000);
        view.slideOffset = 0;
        Canvas canvas = Target(64, 100);
        view.DrawVertical(canvas, 0, 0, 64, 100, 255);
        const auto draws = TakeDraws();
        std::vector<std::string> pieces;
        float nextTop = 0;
        for (const Drawn& d : draws) {
            if (d.text == "next") {
                nextTop = d.box.y;
            } else {
                pieces.push_back(d.text);
            }
        }
        EXPECT_EQ(pieces, c.pieces) << WideToUtf8(c.text);
        // The current line's top is at 40; the next line moves down by the slots it took.
        EXPECT_EQ(nextTop, 40.0f + 20.0f * static_cast<float>(c.pieces.size())) << WideToUtf8(c.text);
    }

    // A very long line fills the slots down to the bottom; the last one holds the rest.
    Load(view, u"[00:00]" + std::u16string(5000, u'歌'));
    view.UpdatePosition(1000);
    view.slideOffset = 0;
    Canvas canvas = Target(64, 100);
    view.DrawVertical(canvas, 0, 0, 64, 100, 255);
    const auto draws = TakeDraws();
    ASSERT_EQ(draws.size(), 3u);  // tops 40, 60, 80
    EXPECT_EQ(draws[2].text.size(), (5000 - 10) * 3u);
}

// The real fonts on Qt's offscreen platform: the current line lands in the highlight colour at
// the middle of the rectangle.
TEST(LyricViewPixels, TheCurrentLineIsDrawnInTheHighlightAtTheMiddle) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    Gui::Start();
    ASSERT_TRUE(GetGuiFont(kGuiFontNormal).IsMade()) << "fonts-wqy-microhei is not installed";
    {
        LyricView view;
        Load(view, u"[00:00]第一行歌词\n[00:05]第二行歌词\n[00:10]第三行歌词");
        view.normalColor = 0x0000FF;
        view.highlightColor = 0xFF0000;
        view.UpdatePosition(6000);
        view.slideOffset = 0;
        Canvas canvas;
        canvas.MakeGdiBacked();
        ASSERT_TRUE(canvas.Create(200, 100, false));
        canvas.Fill(0xFF000000u);
        view.DrawVertical(canvas, 0, 0, 200, 100, 0);
        int lit = 0;
        for (std::int32_t y = 0; y < 100; ++y) {
            for (std::int32_t x = 0; x < 200; ++x) lit += canvas.GetPixel(x, y) != 0xFF000000u;
        }
        EXPECT_EQ(lit, 0);  // alpha 0 draws nothing

        view.DrawVertical(canvas, 0, 0, 200, 100, 255);
        int red = 0, blue = 0, redOutside = 0;
        for (std::int32_t y = 0; y < 100; ++y) {
            for (std::int32_t x = 0; x < 200; ++x) {
                const std::uint32_t p = canvas.GetPixel(x, y);
                const bool isRed = ((p >> 16) & 0xFF) > 0x80 && (p & 0xFF) < 0x40;
                const bool isBlue = (p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x40;
                if (isRed) (y >= 40 && y < 60 ? red : redOutside)++;
                if (isBlue) ++blue;
            }
        }
        EXPECT_GT(red, 30);
        EXPECT_EQ(redOutside, 0);
        EXPECT_GT(blue, 30);  // the neighbours
    }
    Gui::Shutdown();
    StopGdiplus();
    platform::ShutdownGuiApplication();
}

}  // namespace
