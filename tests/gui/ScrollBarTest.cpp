/*
 * Drives a scroll bar through its setters and through mouse input sent to its window, and checks
 * geometry, values and callbacks. Value and thumb position are two views of one state: the
 * position runs from 0 to the travel, which is the track less the thumb, and is scaled to the
 * range and back. The bar subclass logs the callbacks in the order they come, while the displayed
 * value trails behind and catches up with the ticks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/ScrollBar.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// A seek bar: it records every value change, every displayed-value step and the position at
// each placement by the user (where a player seeks).
class SeekBar : public ScrollBar {
public:
    std::vector<std::int32_t> changes, displayed, seeks;
    void ValueChanged() override {
        changes.push_back(Value());
        // The base version still has to run: it leads to the window's OnScroll, whose count is
        // compared with the changes.
        ScrollBar::ValueChanged();
    }
    void DisplayValueChanged() override { displayed.push_back(DisplayedValue()); }
    void UserPositionSet() override { seeks.push_back(Value()); }
};

class ScrollCounter : public GuiWindow {
public:
    int scrolls = 0;
    void OnScroll(GuiWidget*) override { ++scrolls; }
};

class ScrollBarTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        window.SetBounds(0, 0, 800, 300);
    }
    // The main player's seek bar: a band track 4 wide, a 6 px knob, 16 across, a thumb 2 longer.
    void MakeSeekBar(SeekBar& bar, std::int32_t length) {
        bar.SetBounds(75, 53, length, 4);
        bar.SetThickness(16);
        bar.SetTrackWidth(4);
        bar.SetKnobSize(6);
        bar.Create(true, ScrollBar::kTrackBand, &window);
        bar.SetThumbLength(2);
    }
    // Mouse input in window coordinates, as the window's dispatch delivers it.
    void Move(std::int32_t x, std::int32_t y) { window.MouseMove(x, y); }

    ScrollCounter window;
};

TEST_F(ScrollBarTest, CreateCentresTheBarAcrossItsAxis) {
    SeekBar bar;
    MakeSeekBar(bar, 200);
    // Centred on the 4 px band: 53 + (4 - 16) / 2 = 47.
    EXPECT_EQ(bar.GetRect(), (Rect{75, 47, 200, 16}));
    EXPECT_EQ(bar.TrackLength(), 200);
    // The thumb is as long as the bar is thick plus the set length, 16 + 2 = 18, which leaves 182
    // to travel.
    EXPECT_EQ(bar.ThumbTravel(), 200 - 2 - 16);
    EXPECT_EQ(bar.TrackImage().Width(), 4);
    EXPECT_EQ(bar.KnobImage().Width(), 16);

    SeekBar odd;
    odd.SetBounds(0, 0, 100, 10);
    // A thickness below 1 becomes 1, and the knob image is held to that thickness whatever size
    // was asked for.
    odd.SetThickness(-4);
    odd.SetKnobSize(50);
    odd.Create(true, ScrollBar::kTrackSoft, &window);
    EXPECT_EQ(odd.Thickness(), 1);
    EXPECT_EQ(odd.GetHeight(), 1);
    EXPECT_EQ(odd.KnobImage().Width(), 1);
}

TEST_F(ScrollBarTest, ValuesAreClampedIntoTheRangeAndAnEmptyRangeKeepsTheThumbAtTheStart) {
    SeekBar bar;
    MakeSeekBar(bar, 200);
    bar.SetValue(150);
    EXPECT_EQ(bar.Value(), 100);
    EXPECT_EQ(bar.ThumbPos(), bar.ThumbTravel());
    // Ends given the wrong way round are swapped.
    bar.SetRange(100, 0);
    EXPECT_EQ(bar.Maximum(), 100);
    EXPECT_EQ(bar.Minimum(), 0);
    // With both ends equal the range is 0 and cannot be divided by, so the thumb stays at the
    // start.
    bar.SetRange(0, 0);
    bar.SetValue(50);
    EXPECT_EQ(bar.ThumbPos(), 0);
    bar.SetRange(0, 100);
    bar.SetValue(40);
    bar.Disable();
    bar.SetValue(70);
    EXPECT_EQ(bar.Value(), 40);
    EXPECT_EQ(window.scrolls, static_cast<int>(bar.changes.size()));
}

TEST_F(ScrollBarTest, AnHourOfMillisecondsConvertsToAndFromPixelsWithoutOverflow) {
    SeekBar bar;
    MakeSeekBar(bar, 654);
    ASSERT_EQ(bar.ThumbTravel(), 636);
    bar.SetRange(0, 3600000);
    // 600 * 3600000 is 2160000000, more than a signed 32-bit number holds, so the product needs a
    // wider type; divided by 636 it gives 3396226, the fraction dropped.
    bar.SetThumbPos(600);
    EXPECT_EQ(bar.Value(), 3396226);
    bar.SetValue(3600000);
    EXPECT_EQ(bar.ThumbPos(), 636);
    bar.SetValue(1800000);
    EXPECT_EQ(bar.ThumbPos(), 318);
    bar.SetThumbPos(5000);
    EXPECT_EQ(bar.ThumbPos(), 636);
    EXPECT_EQ(bar.Value(), 3600000);
}

TEST_F(ScrollBarTest, ProportionalThumbOfAListView) {
    SeekBar bar;
    bar.SetBounds(0, 0, 21, 200);
    bar.SetThickness(17);
    bar.Create(false, ScrollBar::kTrackSoft, &window, ScrollBar::kKnobSoftDisc);
    // An upright bar is centred across its width: (21 - 17) / 2 = 2.
    EXPECT_EQ(bar.GetRect(), (Rect{2, 0, 17, 200}));
    bar.SetProportion(400, 50);
    EXPECT_EQ(bar.ThumbLength(), 21);
    bar.SetProportion(0, 50);
    EXPECT_EQ(bar.ThumbLength(), 0);
    // Cut to what the track leaves beside the thickness, so the travel ends at 0 and not below.
    bar.SetThumbLength(1000);
    EXPECT_EQ(bar.ThumbLength(), 200 - 17);
    EXPECT_EQ(bar.ThumbTravel(), 0);
}

TEST_F(ScrollBarTest, TheDisplayedValueEasesTowardTheValue) {
    SeekBar bar;
    MakeSeekBar(bar, 200);
    bar.SetValue(10);
    // Lets the move to 10 finish, so that the list below holds one easing only.
    Ticks(20);
    bar.displayed.clear();
    bar.SetValue(90);
    Ticks(15);
    // Each tick goes a quarter of the remaining way, rounded down, plus 1: 80 / 4 + 1 = 21 leads
    // from 10 to 31, then 59 / 4 + 1 = 15 leads to 46. The added 1 lets it arrive; after these 12
    // steps the last three ticks report nothing.
    EXPECT_EQ(bar.displayed, (std::vector<std::int32_t>{31, 46, 58, 67, 73, 78, 82, 85, 87, 88, 89, 90}));
}

TEST_F(ScrollBarTest, APressOnTheTrackCentresTheThumbAndSeeksOnce) {
    SeekBar bar;
    MakeSeekBar(bar, 218);  // travel 200
    Move(75 + 109, 55);
    ASSERT_TRUE(bar.IsHovered());
    EXPECT_TRUE(window.LButtonDown());
    // The thumb (18 px) centres on the press at 109: position 100 of 200.
    EXPECT_EQ(bar.ThumbPos(), 100);
    // The starting range is 0 to 100, so position 100 gives 100 * 100 / 200.
    EXPECT_EQ(bar.Value(), 50);
    EXPECT_EQ(bar.seeks, (std::vector<std::int32_t>{50}));
    EXPECT_TRUE(bar.IsDragging());
    bar.SetValueUnlessDragging(10);
    EXPECT_EQ(bar.Value(), 50);
    window.LButtonUp();
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(bar.seeks.size(), 1u);
    bar.SetValueUnlessDragging(10);
    EXPECT_EQ(bar.Value(), 10);
}

TEST_F(ScrollBarTest, DraggingTheThumbChangesTheValueAsItMovesAndSeeksOnlyWhenReleased) {
    SeekBar bar;
    MakeSeekBar(bar, 218);  // travel 200
    bar.SetRange(0, 200000);
    bar.SetValue(0);
    bar.changes.clear();
    // The press is 5 px into the thumb and this offset is kept, so the value follows the distance
    // dragged: 1000 for each of the 200 px of travel.
    Move(75 + 5, 55);
    ASSERT_TRUE(bar.IsOverThumb());
    EXPECT_TRUE(window.LButtonDown());
    for (std::int32_t x = 10; x <= 50; x += 10) Move(75 + 5 + x, 55);
    EXPECT_EQ(bar.changes, (std::vector<std::int32_t>{10000, 20000, 30000, 40000, 50000}));
    EXPECT_TRUE(bar.seeks.empty());
    // The program's position updates do not move a held thumb.
    bar.SetValueUnlessDragging(1000);
    EXPECT_EQ(bar.Value(), 50000);
    Move(75 + 5 + 60, 55);
    window.LButtonUp();
    EXPECT_EQ(bar.seeks, (std::vector<std::int32_t>{60000}));
    EXPECT_FALSE(bar.IsDragging());
}

TEST_F(ScrollBarTest, HoverFadesTheTrackAndTheKnob) {
    SeekBar bar;
    MakeSeekBar(bar, 218);
    Tick();
    EXPECT_EQ(bar.TrackAlpha(), 144);
    EXPECT_EQ(bar.KnobAlpha(), 239);
    // At 16 a tick both settle at 192 within five ticks: 144 rises in three steps and 239 falls in
    // three, the last one shortened to 15.
    Ticks(5);
    EXPECT_EQ(bar.TrackAlpha(), 192);
    EXPECT_EQ(bar.KnobAlpha(), 192);
    Move(75 + 5, 55);
    Tick();
    EXPECT_EQ(bar.TrackAlpha(), 208);
    EXPECT_EQ(bar.KnobAlpha(), 208);
    EXPECT_TRUE(window.MouseLeave());
    EXPECT_FALSE(bar.IsOverThumb());
}

TEST_F(ScrollBarTest, ADisabledBarDrawsItsTrackFaintlyAndNoThumb) {
    // The pixels are read from a native window, which the other tests do without.
    ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    SeekBar bar;
    bar.SetBounds(100, 100, 300, 21);
    bar.Create(true, ScrollBar::kTrackSoft, &window, ScrollBar::kKnobGlowDisc);
    bar.SetValue(50);
    const std::int32_t knobX = 100 + bar.ThumbPos() + 10;
    const std::int32_t trackX = 100 + 20;
    const std::int32_t y = bar.GetY() + 10;
    window.Paint();
    const std::uint32_t body = PixelAt(window.Hwnd(), 5, 5);
    EXPECT_NE(PixelAt(window.Hwnd(), knobX, y), body);
    EXPECT_NE(PixelAt(window.Hwnd(), trackX, y), body);
    bar.Disable();
    window.Paint();
    // Both points are on the same row, so equal pixels mean that nothing covers the track where
    // the knob was.
    EXPECT_EQ(PixelAt(window.Hwnd(), knobX, y), PixelAt(window.Hwnd(), trackX, y));
}

}  // namespace
