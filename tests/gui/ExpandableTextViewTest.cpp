/*
 * Drives a text view on a fake desktop and checks how its height follows its text, its clicks and
 * its width. The fixture puts the view in a toolkit window; a test sets a text, ticks until the
 * height meets the target, then reads heights, notices or recorded text draws. Heights come to
 * rows * 19 + 10: 29 for one row, 48 for two. Input goes through the fake mouse, followed by Pump,
 * or straight to the view in its own coordinates. The last test needs no view and checks the
 * rounded fill on a bare surface.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gui/controls/ExpandableTextView.h"
#include "gui/controls/FillRoundedRect.h"
#include "gui/skin/Skin.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// Counts the owner notices and keeps the height seen at each.
class RecordingView : public ExpandableTextView {
public:
    std::vector<std::int32_t> heights;
    // Stores the height at the moment of the call, so a notice sent before a step shows the old
    // height.
    void LayoutChanged() override { heights.push_back(GetHeight()); }
};

// Fake text: a Chinese character is 12 px wide, so the 100 px a 110 px view wraps to hold 8.
class ExpandableTextViewTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        window.SetBounds(100, 100, 300, 300);
        ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
        view.SetBounds(10, 10, 110, 0);
        view.Create(&window);
    }
    void TearDown() override {
        window.Destroy();
        FakeTextDesktopTest::TearDown();
    }
    static std::u16string Chinese(int lines) {
        return std::u16string(static_cast<std::size_t>(lines) * 8, u'文');
    }
    // The heights after each tick until the height settles.
    std::vector<std::int32_t> Animate() {
        std::vector<std::int32_t> out;
        // The cap of 40 ticks turns a height that never settles into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 40 && view.GetHeight() != view.TargetHeight(); ++i) {
            Tick();
            out.push_back(view.GetHeight());
        }
        return out;
    }
    void ClickView() {
        // Window origin 100, view origin 10, then (50, 20) inside the view, which even the lowest
        // height of 29 contains.
        Click(100 + 10 + 50, 100 + 10 + 20);
        Pump();
    }

    GuiWindow window;
    RecordingView view;
};

TEST_F(ExpandableTextViewTest, HeightsByLineCount) {
    EXPECT_EQ(view.GetHeight(), 29);
    EXPECT_EQ(view.ShownLines(), 1);
    struct Case {
        int lines;
        std::int32_t target;
        bool expandable;
    };
    for (const Case& c :
         std::vector<Case>{{0, 29, false}, {1, 29, false}, {2, 48, false}, {3, 48, true}, {5, 48, true}}) {
        // One view runs through the cases, so a case starts from the height the previous one left.
        // The target is known right after SetText; from three lines on it stays at two rows, 2 *
        // 19 + 10 = 48.
        view.SetText(Chinese(c.lines));
        EXPECT_EQ(view.TargetHeight(), c.target) << c.lines;
        EXPECT_EQ(view.IsExpandable(), c.expandable) << c.lines;
        Animate();
        EXPECT_EQ(view.GetHeight(), c.target) << c.lines;
    }
    // Created with a text already set: the target at once, no animation.
    RecordingView other;
    other.SetBounds(10, 200, 110, 0);
    other.SetText(Chinese(2));
    other.Create(&window);
    EXPECT_EQ(other.GetHeight(), 48);
    EXPECT_TRUE(other.heights.empty());
}

TEST_F(ExpandableTextViewTest, AClickExpandsFiveLinesStepByStepAndASecondCollapses) {
    view.SetText(Chinese(5));
    Animate();
    ASSERT_EQ(view.GetHeight(), 48);
    // Drops the notices of the first animation, so the list below begins with the click.
    view.heights.clear();
    ClickView();
    EXPECT_TRUE(view.IsExpanded());
    EXPECT_EQ(view.TargetHeight(), 6 * 19 + 10);
    // The flip is told first, then every step of the height.
    EXPECT_EQ(view.heights, (std::vector<std::int32_t>{48}));
    // The steps fit a quarter of the distance left plus 2, in whole numbers and stopped at the
    // target: 76 / 4 + 2 = 21 takes 48 to 69, then 55 / 4 + 2 = 15 gives 84.
    EXPECT_EQ(Animate(), (std::vector<std::int32_t>{69, 84, 96, 105, 111, 116, 120, 123, 124}));
    EXPECT_EQ(view.heights, (std::vector<std::int32_t>{48, 69, 84, 96, 105, 111, 116, 120, 123, 124}));
    // A settled view sends nothing more: one notice for the flip and nine steps make 10.
    Ticks(2);
    EXPECT_EQ(view.heights.size(), 10u);
    ClickView();
    EXPECT_FALSE(view.IsExpanded());
    Animate();
    EXPECT_EQ(view.GetHeight(), 48);
}

TEST_F(ExpandableTextViewTest, TwoLinesNeverHoverNorExpand) {
    view.SetText(Chinese(2));
    Animate();
    EXPECT_FALSE(view.MouseMove(50, 20));
    EXPECT_FALSE(view.IsHovered());
    ClickView();
    EXPECT_FALSE(view.IsExpanded());
    EXPECT_EQ(view.TargetHeight(), 48);
    // Hovering an expandable one shows the chevron (the down one while collapsed).
    view.SetText(Chinese(4));
    EXPECT_TRUE(view.MouseMove(50, 20));
    EXPECT_TRUE(view.IsHovered());
    // The edge pixels are outside.
    EXPECT_TRUE(view.MouseMove(0, 20));
    EXPECT_FALSE(view.IsHovered());
}

TEST_F(ExpandableTextViewTest, NarrowerReWrapsAndCanMakeItExpandable) {
    view.SetText(Chinese(2));
    EXPECT_FALSE(view.IsExpandable());
    view.SetWidth(60);  // 50 px: four characters a line
    EXPECT_EQ(view.Block().LineCount(), 4);
    EXPECT_TRUE(view.IsExpandable());
    EXPECT_EQ(view.TargetHeight(), 48);
    view.SetWidth(300);
    EXPECT_EQ(view.Block().LineCount(), 1);
    EXPECT_EQ(view.TargetHeight(), 29);
}

TEST_F(ExpandableTextViewTest, PaintDrawsOnlyTheRowsTheHeightHolds) {
    view.SetText(Chinese(5));
    Animate();
    // Empties the record of earlier draws, so the count below belongs to this Paint.
    platform::TakeFakeTextDrawsForTesting();
    window.Paint();
    EXPECT_EQ(platform::TakeFakeTextDrawsForTesting().size(), 2u);
    ClickView();
    Tick();  // 69 px: three rows
    platform::TakeFakeTextDrawsForTesting();
    window.Paint();
    EXPECT_EQ(platform::TakeFakeTextDrawsForTesting().size(), 3u);
    Animate();
    platform::TakeFakeTextDrawsForTesting();
    window.Paint();
    // At 124 px six rows would fit, but the text has five lines.
    EXPECT_EQ(platform::TakeFakeTextDrawsForTesting().size(), 5u);
}

TEST_F(ExpandableTextViewTest, RoundedFillLeavesTheCornersInTheSurroundingColour) {
    Surface s;
    ASSERT_TRUE(s.Create(20, 12, false));
    // Black differs from both colours below, so a corner left unpainted would fail the check.
    s.Fill(0xFF000000u);
    FillRoundedRect(s, 0, 0, 20, 12, 0xFF808080u, 0xFF204060u);
    ASSERT_FALSE(Skin::CornerMask().IsEmpty());
    // Each channel within the rounding of the tint.
    const auto near = [&](std::int32_t x, std::int32_t y, std::uint32_t rgb) {
        const std::uint32_t p = s.GetPixel(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
            if (std::abs(a - b) > 2) return false;
        }
        return true;
    };
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {19, 0}, {0, 11}, {19, 11}})
        EXPECT_TRUE(near(x, y, 0x204060u)) << x << "," << y << " " << std::hex << s.GetPixel(x, y);
    EXPECT_EQ(s.GetPixel(10, 6) & 0xFFFFFFu, 0x808080u);
    // Five pixels in from either end the edge row already has the full fill colour; 14 is 19 - 5.
    EXPECT_EQ(s.GetPixel(5, 0) & 0xFFFFFFu, 0x808080u);
    EXPECT_EQ(s.GetPixel(14, 11) & 0xFFFFFFu, 0x808080u);
}

}  // namespace
