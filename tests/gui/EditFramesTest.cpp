/*
 * Checks what the rounded, framed and search edit boxes do beyond their own rectangles: the frame
 * painted in the margins beside them, its highlight, and the search box's clear zone to the right.
 * Input goes through the window's mouse methods or straight into a box; results are read from
 * pixels, the box's state or the notifications the window recorded. Presses carry no coordinates,
 * so a MouseMove has to place the pointer first. The fades advance by ticks, which makes their
 * values exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/FramedEditBox.h"
#include "gui/controls/RoundedEditBox.h"
#include "gui/controls/SearchBox.h"
#include "gui/windows/DialogWindow.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/EditTestSupport.h"

namespace {

class CountingSearchBox : public SearchBox {
public:
    int cleared = 0;
    void Cleared() override { ++cleared; }
};

class EditFramesTest : public EditTest {
protected:
    // The box's window-coordinate rectangle widened by the margins differs from the body colour
    // somewhere in the margin columns, and the body shows just outside them.
    bool MarginPainted(const Rect& r, std::int32_t left, std::int32_t right) {
        // The reference colour is taken near the bottom right corner of the 400 by 120 window, so
        // a box under test must not reach that point.
        const std::uint32_t body = PixelAt(window.Hwnd(), 390, 110);
        bool painted = false;
        for (std::int32_t y = r.y; y < r.y + r.h; ++y) {
            for (std::int32_t x = r.x - left; x < r.x; ++x) painted |= PixelAt(window.Hwnd(), x, y) != body;
            for (std::int32_t x = r.x + r.w; x < r.x + r.w + right; ++x)
                painted |= PixelAt(window.Hwnd(), x, y) != body;
            // For x 20, width 100 and margins of 9, columns 11 to 19 and 120 to 128 are searched,
            // while 10 and 129 must show the body in every row. A frame painted one pixel too wide
            // fails here.
            if (PixelAt(window.Hwnd(), r.x - left - 1, y) != body) return false;
            if (PixelAt(window.Hwnd(), r.x + r.w + right, y) != body) return false;
        }
        return painted;
    }
};

TEST_F(EditFramesTest, EachFrameIsPaintedInItsMarginsAndARedrawPresentsThem) {
    OpenWindow();
    RoundedEditBox rounded;
    FramedEditBox framed;
    CountingSearchBox search;
    // Of the height of 30 asked for, 19 remains after Create, which leaves 11 rows of body between
    // one box and the next.
    rounded.SetBounds(20, 10, 100, 30);
    framed.SetBounds(20, 40, 100, 30);
    search.SetBounds(20, 70, 100, 30);
    ASSERT_TRUE(rounded.Create(10, &window));
    ASSERT_TRUE(framed.Create(10, &window));
    ASSERT_TRUE(search.Create(&window));
    EXPECT_EQ(rounded.GetHeight(), 19);
    EXPECT_EQ(framed.GetHeight(), 19);
    EXPECT_EQ(search.GetHeight(), 19);
    EXPECT_EQ(search.MaxLength(), 64);
    search.SetText(u"abc");
    window.Paint();
    EXPECT_TRUE(MarginPainted(rounded.AbsoluteRect(), 9, 9));
    EXPECT_TRUE(MarginPainted(framed.AbsoluteRect(), 3, 3));
    EXPECT_TRUE(MarginPainted(search.AbsoluteRect(), 9, 20));
    struct Case {
        EditBox* box;
        std::int32_t left, right;
    };
    for (const Case& c : {Case{&rounded, 9, 9}, Case{&framed, 3, 3}, Case{&search, 9, 20}}) {
        c.box->SetFocus();
        Type(*c.box, u"x");
        const Rect r = c.box->AbsoluteRect();
        // The part presented must take in the margins, or a changed frame would stay stale on the
        // screen. For the framed box that is x 20 - 3 = 17 and width 100 + 3 + 3 = 106.
        EXPECT_EQ(State(window.Hwnd()).lastPart,
                  (platform::ScreenRect{r.x - c.left, r.y, r.w + c.left + c.right, r.h}));
    }
}

TEST_F(EditFramesTest, TheFrameLightsWhileHoveredOrFocused) {
    RoundedEditBox box;
    box.SetBounds(20, 10, 100, 19);
    ASSERT_TRUE(box.Create(10, &window));
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        Tick();
        steps.push_back(box.FrameHighlight());
    }
    box.SetFocus();
    Tick();
    steps.push_back(box.FrameHighlight());
    // A tick moves the level by 24: down to 183 while the box is neither hovered nor focused, then
    // 183 + 24 = 207 once it has the focus.
    EXPECT_EQ(steps, (std::vector<int>{231, 207, 183, 207}));
}

TEST_F(EditFramesTest, TheSearchBoxClearsOnlyWhenTheButtonIsReleasedOverIt) {
    CountingSearchBox box;
    box.SetBounds(20, 10, 100, 19);
    ASSERT_TRUE(box.Create(&window));
    box.SetText(u"query");
    const std::int32_t zoneX = 20 + 100 + 8;
    // The zone counts as hovering the box.
    window.MouseMove(zoneX, 15);
    EXPECT_TRUE(box.IsOverClearZone());
    EXPECT_TRUE(box.IsHovered());
    EXPECT_TRUE(window.LButtonDown());
    EXPECT_TRUE(box.IsClearArmed());
    EXPECT_FALSE(box.IsDragging());
    // The release at x 168 is outside the zone: it disarms the button and keeps the text.
    window.MouseMove(zoneX + 40, 15);
    window.LButtonUp();
    EXPECT_FALSE(box.IsClearArmed());
    EXPECT_EQ(box.Text(), u"query");
    EXPECT_EQ(box.cleared, 0);

    window.MouseMove(zoneX, 15);
    window.LButtonDown();
    window.LButtonUp();
    EXPECT_EQ(box.Text(), u"");
    EXPECT_EQ(box.cleared, 1);
    // The list was not emptied after SetText, so a single entry also shows that setting the text
    // by code reports no edit.
    EXPECT_EQ(window.edits, (std::vector<GuiWidget*>{&box}));
    // Empty, the zone arms nothing (the magnifier shows there).
    window.LButtonDown();
    EXPECT_FALSE(box.IsClearArmed());
    window.LButtonUp();
    EXPECT_EQ(box.cleared, 1);
    // The zone ends 15 px right of the box.
    window.MouseMove(20 + 100 + 16, 15);
    EXPECT_FALSE(box.IsOverClearZone());
}

TEST_F(EditFramesTest, TheClearButtonFadesTowardItsRestingLevelAwayFromIt) {
    SearchBox box;
    box.SetBounds(20, 10, 100, 19);
    ASSERT_TRUE(box.Create(&window));
    std::vector<int> alphas;
    for (int i = 0; i < 3; ++i) {
        Tick();
        alphas.push_back(box.ClearButtonAlpha());
    }
    // x 125 lies in the clear zone, 5 px past the box. The level then rises by 30 / 8 = 3 plus 4,
    // from 225 to 232.
    window.MouseMove(20 + 105, 15);
    Tick();
    alphas.push_back(box.ClearButtonAlpha());
    // Steps of an eighth of the distance and 4: 255 -> 244 -> 234 -> 225, then back up.
    EXPECT_EQ(alphas, (std::vector<int>{244, 234, 225, 232}));
}

TEST_F(EditFramesTest, ClearAndNotifyInADialogDropsItsFocusedWidget) {
    // The fixture's TearDown destroys its own window but not this one, hence the Destroy at the
    // end.
    struct Dialog : DialogWindow {
    } dialog;
    dialog.SetBounds(300, 300, 300, 100);
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    CountingSearchBox box;
    box.SetBounds(20, 10, 100, 19);
    ASSERT_TRUE(box.Create(&dialog));
    box.SetText(u"abc");
    box.SetFocus();
    box.ClearAndNotify();
    EXPECT_EQ(box.Text(), u"");
    EXPECT_EQ(dialog.Focused(), nullptr);
    EXPECT_EQ(box.cleared, 1);
    dialog.Destroy();
}

}  // namespace
