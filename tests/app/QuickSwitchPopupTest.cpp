#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/equalizer/EqualizerWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/player/MainPlayerLayout.h"
#include "app/player/MainPlayerWindow.h"
#include "app/quickswitch/QuickSwitchCells.h"
#include "app/quickswitch/QuickSwitchPopup.h"
#include "engine/player/PlayerCommands.h"
#include "platform/TextRenderer.h"
#include "tests/gui/WindowTestSupport.h"

// The quick switch popup on the fake desktop: where it opens, its cells, what a press does and
// how it closes itself.
namespace {

TEST(QuickSwitchCellsTest, CellsAreNineteenPixelColumnsInTwoRows) {
    struct Case {
        std::int32_t x, y, cell;
    };
    // The panel is 64 px high in the popup: the top row covers y 3..18, the bottom one 45..60.
    const Case cases[] = {
        {0, 3, 0},   {18, 18, 0},  {19, 10, -1},  // the 20th pixel of a column is the gap
        {20, 10, 1}, {59, 10, -1}, {60, 10, 3},  {78, 10, 3},  {79, 10, -1}, {80, 10, -1}, {0, 2, -1},
        {0, 19, -1}, {0, 44, -1},  {0, 45, 10},  {40, 50, 12}, {78, 60, 13}, {0, 61, -1},  {-1, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(QuickSwitchCellAt(c.x, c.y, 64), c.cell);
    }
}

class QuickSwitchPopupTest : public FakeTextDesktopTest {
protected:
    void TearDown() override {
        popup().Close();
        GetEqualizerWindow().Close();
        GetMusicListWindow().Close();
        GetLyricPictureWindow().Close();
        GetMainPlayerWindow().Close();
        SetPlayOrder(0);
        FakeTextDesktopTest::TearDown();
    }
    static QuickSwitchPopup& popup() { return GetQuickSwitchPopup(); }
    // Opened with the pointer at (500, 400): the popup covers (458, 367) to (541, 432), its panel
    // starting at (460, 368).
    void OpenAtPointer() {
        platform::FakeMouseMove(500, 400);
        Pump();
        ASSERT_TRUE(popup().Open());
        Tick();
    }
    // A press on the cell (the middle of its icon).
    void Press(std::int32_t cell) {
        const std::int32_t n = cell % 10;
        const std::int32_t y = cell < kFirstOrderCell ? 3 : 64 - 19;
        Click(460 + 2 + 20 * n + 8, 368 + y + 8);
        Pump();
        Tick();
    }
    // How many pixels of the cell's box are orange (the default accent) rather than grey.
    std::int32_t AccentPixels(std::int32_t cell) {
        const std::int32_t n = cell % 10;
        const std::int32_t y = 1 + (cell < kFirstOrderCell ? 3 : 64 - 19);
        std::int32_t count = 0;
        for (std::int32_t py = y - 1; py < y + 17; ++py)
            for (std::int32_t px = 2 + 2 + 20 * n - 1; px < 2 + 2 + 20 * n + 17; ++px)
                if (const std::uint32_t p = PixelAt(popup().Hwnd(), px, py);
                    ((p >> 16) & 0xFF) > (p & 0xFF) + 0x40)
                    ++count;
        return count;
    }
};

TEST_F(QuickSwitchPopupTest, TheButtonOfTheMainPlayerOpensItTopmostAndCentredOnThePointer) {
    MainPlayerWindow& main = GetMainPlayerWindow();
    ASSERT_TRUE(main.Open());
    Ticks(20);
    const Rect r = main.GetRect();
    const Rect b = ComputeMainPlayerLayout(r.w).quickSwitch;
    const std::int32_t x = r.x + b.x + b.w / 2, y = r.y + b.y + b.h / 2;
    platform::FakeMouseMove(x, y);
    Pump();
    Ticks(12);
    Click(x, y);
    Pump();
    ASSERT_TRUE(popup().IsOpen());
    const platform::FakeWindowState s = State(popup().Hwnd());
    EXPECT_EQ(s.rect.x, x - 42);
    EXPECT_EQ(s.rect.y, y - 33);
    EXPECT_EQ(s.rect.w, 84);
    EXPECT_EQ(s.rect.h, 66);
    EXPECT_TRUE(s.topmost);
    EXPECT_EQ(s.owner, platform::kNoWindow);
    const Rect panel = popup().Panel().GetRect();
    EXPECT_EQ(panel.x, 2);
    EXPECT_EQ(panel.y, 1);
    EXPECT_EQ(panel.w, 80);
    EXPECT_EQ(panel.h, 64);
    // The music list, which the button opened before the popup existed, stays as it was.
    EXPECT_FALSE(GetMusicListWindow().IsOpen());
}

TEST_F(QuickSwitchPopupTest, AWindowCellTogglesItsWindowAndThePopupStaysOpen) {
    ASSERT_TRUE(GetMainPlayerWindow().Open());
    OpenAtPointer();
    // 1 the lyric panel (beside the main player), 2 the music list, 3 the equaliser.
    for (const std::int32_t cell : {1, 2, 3}) {
        SCOPED_TRACE(cell);
        ASSERT_FALSE(IsQuickSwitchWindowOpen(cell));
        Press(cell);
        EXPECT_TRUE(IsQuickSwitchWindowOpen(cell));
        EXPECT_TRUE(popup().IsOpen());
        Press(cell);
        EXPECT_FALSE(IsQuickSwitchWindowOpen(cell));
        EXPECT_TRUE(popup().IsOpen());
    }
    EXPECT_FALSE(GetLyricPictureWindow().IsOpen());
    EXPECT_FALSE(GetEqualizerWindow().IsOpen());
}

TEST_F(QuickSwitchPopupTest, TheCurrentPlayOrderIsInTheAccentColourAndAPressMovesIt) {
    SetPlayOrder(0);
    OpenAtPointer();
    EXPECT_GT(AccentPixels(10), 0);
    EXPECT_EQ(AccentPixels(12), 0);

    Press(12);
    EXPECT_EQ(GetPlayOrder(), 2);
    EXPECT_EQ(popup().Panel().HoveredCell(), 12);
    // The pointer moves off the cells, so neither of them is drawn hot.
    platform::FakeMouseMove(500, 400);
    Pump();
    Tick();
    EXPECT_EQ(popup().Panel().HoveredCell(), -1);
    EXPECT_EQ(AccentPixels(10), 0);
    EXPECT_GT(AccentPixels(12), 0);

    // A press in the gap between two columns changes nothing and leaves the popup open.
    Click(460 + 19, 368 + 10);
    Pump();
    Tick();
    EXPECT_EQ(GetPlayOrder(), 2);
    EXPECT_TRUE(popup().IsOpen());
}

TEST_F(QuickSwitchPopupTest, AHoveredCellIsNamedInTheBandBetweenTheRows) {
    OpenAtPointer();
    platform::TakeFakeTextDrawsForTesting();
    platform::FakeMouseMove(460 + 62 + 8, 368 + 3 + 8);  // the equaliser cell
    Pump();
    Tick();
    EXPECT_EQ(popup().Panel().HoveredCell(), 3);
    std::vector<platform::FakeTextDraw> draws = platform::TakeFakeTextDrawsForTesting();
    ASSERT_FALSE(draws.empty());
    const platform::FakeTextDraw& label = draws.back();
    EXPECT_EQ(label.text, u"均衡器");
    // Three 12 px characters centred in the panel's band (0, 20) to (80, 44), in window pixels.
    EXPECT_FLOAT_EQ(label.box.x + label.box.w / 2, 2 + 40);
    EXPECT_FLOAT_EQ(label.box.y + label.box.h / 2, 1 + 32);

    // Off the cells the label goes.
    platform::FakeMouseMove(500, 400);
    Pump();
    Tick();
    EXPECT_EQ(popup().Panel().HoveredCell(), -1);
    for (const platform::FakeTextDraw& d : platform::TakeFakeTextDrawsForTesting())
        EXPECT_TRUE(d.text.empty());
}

TEST_F(QuickSwitchPopupTest, AwayFromThePointerItClosesOnTheNinthTick) {
    OpenAtPointer();
    Ticks(20);
    EXPECT_TRUE(popup().IsOpen());
    // Away for a while, then back: the count starts again.
    platform::FakeMouseMove(900, 900);
    Pump();
    Ticks(5);
    platform::FakeMouseMove(500, 400);
    Pump();
    Tick();
    EXPECT_EQ(popup().IdleTicks(), 0);
    platform::FakeMouseMove(900, 900);
    Pump();
    Ticks(8);
    Pump();
    EXPECT_TRUE(popup().IsOpen());
    Tick();
    Pump();
    EXPECT_FALSE(popup().IsOpen());
}

}  // namespace
