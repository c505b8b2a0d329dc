/*
 * Checks a framed window and the four frame windows around it on a fake desktop: placement,
 * opening animation, caption buttons, dragging and borders. Frame 0 is the caption bar, 1 the
 * bottom border, 2 the left and 3 the right. Time moves by Tick, so a test has to tick through the
 * opening before it uses the window; Open does that. Input comes through the fake mouse in screen
 * coordinates and takes effect at Pump, or goes straight to the bar in the bar's own coordinates.
 * Results are read from the window, from the recorded callbacks or from the fake desktop's state
 * of a native window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/FramedWindow.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

class Framed : public FramedWindow {
public:
    // The value of each toggle in the order they came, so a repeated or reversed call shows up.
    std::vector<bool> toggles;
    int closes = 0;
    int doubles = 0;
    void OnTopmostToggled(bool on) override { toggles.push_back(on); }
    void OnCloseButton() override { ++closes; }
    void OnCaptionDoubleClick() override { ++doubles; }
};

class FramedWindowTest : public FakeDesktopTest {
protected:
    // A framed window at (300, 300) of 200 x 150 with the pin and close buttons, opened fully.
    void Open(Framed& w) {
        w.SetBounds(300, 300, 200, 150);
        w.SetCaptionButtons(kCaptionClose | kCaptionPin);
        ASSERT_TRUE(w.Create(platform::kNoWindow));
        // The zoom reaches 0 on the eighth tick, so twelve leave some room.
        Ticks(12);
        ASSERT_EQ(w.OpenAnimation(), 0);
    }
};

TEST_F(FramedWindowTest, CaptionButtonsComeInTheirOrderWithCloseLast) {
    FramedWindow w;
    // The flags are given out of order on purpose: the positions come from the window, not from
    // the caller. The window is never created, so the button list does not depend on it.
    w.SetCaptionButtons(kCaptionClose | kCaptionPin | kCaptionButton0 | kCaptionExtra);
    ASSERT_EQ(w.ButtonCount(), 4);
    EXPECT_EQ(w.ButtonCode(0), FramedWindow::kCodeButton0);
    EXPECT_EQ(w.ButtonCode(1), FramedWindow::kCodeExtra);
    EXPECT_EQ(w.ButtonCode(2), FramedWindow::kCodeUnpinned);
    EXPECT_EQ(w.ButtonCode(3), FramedWindow::kCodeClose);
}

TEST_F(FramedWindowTest, TheFrameWindowsStandAroundTheWindow) {
    Framed w;
    Open(w);
    // The bar stands 19 px above the window, 300 - 19 = 281. The side borders start at the bar's
    // top and run past the bottom border, 19 + 150 + 2 = 171.
    EXPECT_EQ(State(w.Frame(0).Hwnd()).rect, (platform::ScreenRect{300, 281, 200, 19}));
    EXPECT_EQ(State(w.Frame(1).Hwnd()).rect, (platform::ScreenRect{300, 450, 200, 2}));
    EXPECT_EQ(State(w.Frame(2).Hwnd()).rect, (platform::ScreenRect{298, 281, 2, 171}));
    EXPECT_EQ(State(w.Frame(3).Hwnd()).rect, (platform::ScreenRect{500, 281, 2, 171}));
    EXPECT_TRUE(Docking::IsRegistered(&w));
    // Docking sees one pixel of the left, right and bottom borders and 18 of the bar's 19 rows:
    // 300 - 18 = 282, and 18 + 150 + 1 = 169.
    EXPECT_EQ(Docking::VisibleRect(w), (Rect{299, 282, 202, 169}));
}

// The desktop shows a window from its first present on, and stacks it on top then: a framed
// window's body is still coming up while its opening zooms the frame, its frames are not, and
// neither is a hidden window.
TEST_F(FramedWindowTest, ItIsComingUpUntilItsBodyFirstPresents) {
    Framed w;
    w.SetBounds(300, 300, 200, 150);
    ASSERT_TRUE(w.Create(platform::kNoWindow));
    Tick();
    EXPECT_TRUE(w.IsComingUp());
    EXPECT_TRUE(Gui::AnyWindowComingUp());
    // The window passed in is left out of the question, and its frames do not count in its place.
    EXPECT_FALSE(Gui::AnyWindowComingUp(&w));
    for (int part = 0; part < 4; ++part) EXPECT_FALSE(w.Frame(part).IsComingUp()) << part;
    EXPECT_EQ(State(w.Hwnd()).presents, 0u);
    Ticks(12);
    ASSERT_EQ(w.OpenAnimation(), 0);
    EXPECT_GT(State(w.Hwnd()).presents, 0u);
    EXPECT_FALSE(w.IsComingUp());
    EXPECT_FALSE(Gui::AnyWindowComingUp());
    w.Destroy();
    // Hidden before it is created again, the window has no first present to wait for.
    w.Hide();
    ASSERT_TRUE(w.Create(platform::kNoWindow));
    EXPECT_FALSE(w.IsComingUp());
}

TEST_F(FramedWindowTest, TheOpeningZoomsTheFrameThenFadesTheContentsIn) {
    Framed w;
    w.SetBounds(300, 300, 200, 150);
    ASSERT_TRUE(w.Create(platform::kNoWindow));
    std::vector<int> zoom;
    for (int i = 0; i < 9; ++i) {
        Tick();
        zoom.push_back(w.OpenAnimation());
    }
    // A step takes a quarter of the value plus 8, in whole numbers and not below 0: 255 - (63 + 8)
    // = 184, 184 - (46 + 8) = 130, and at the end 7 - (1 + 8) stops at 0. The ninth tick finds the
    // zoom done and starts the fade, which runs by the same rule.
    EXPECT_EQ(zoom, (std::vector<int>{184, 130, 90, 60, 37, 20, 7, 0, 0}));
    // The fade of the contents started on the last tick.
    EXPECT_EQ(w.FadeOverlay(), 255 - (255 / 4 + 8));
    Tick();
    EXPECT_EQ(w.FadeOverlay(), 184 - (184 / 4 + 8));
}

TEST_F(FramedWindowTest, DuringTheZoomTheCaptionBarIsACentredSmallRectangle) {
    Framed w;
    w.SetBounds(300, 300, 200, 150);
    ASSERT_TRUE(w.Create(platform::kNoWindow));
    Tick();  // 184: a rectangle of 71/255 of the size around the centre
    const auto bar = State(w.Frame(0).Hwnd()).rect;
    // 255 - 184 = 71, and 200 * 71 / 255 is 55 in whole numbers.
    EXPECT_EQ(bar.w, 55);
    EXPECT_EQ(bar.x, 300 + (200 - 55) / 2);
    EXPECT_EQ(State(w.Hwnd()).presents, 0u);  // the window itself waits for the zoom
}

TEST_F(FramedWindowTest, ButtonsAreHitOverTheirCells) {
    Framed w;
    Open(w);
    FrameBorderWindow& bar = w.Frame(0);
    struct Case {
        std::int32_t x, y, button;
    };
    // The cells are 15 px wide, 145 to 159 for the pin and 160 to 174 for the close button, in the
    // bar's coordinates. The cases try both end pixels of each cell and the first pixel outside;
    // rows 2 and 18 lie above and below the cells.
    for (const Case& c : {Case{145, 10, 0}, Case{159, 10, 0}, Case{160, 10, 1}, Case{174, 10, 1}, Case{144, 10, -1},
                          Case{175, 10, -1}, Case{150, 2, -1}, Case{150, 18, -1}}) {
        bar.WindowMouseMove(c.x, c.y);
        EXPECT_EQ(w.HoveredButton(), c.button) << c.x << "," << c.y;
    }
}

TEST_F(FramedWindowTest, ThePinTogglesTopmostOfTheWindowAndItsFrames) {
    Framed w;
    Open(w);
    Click(300 + 150, 281 + 10);  // the pin, left of the close button
    Pump();
    ASSERT_EQ(w.toggles, (std::vector<bool>{true}));
    EXPECT_TRUE(w.IsTopmost());
    // The button keeps its position and changes its code with the state.
    EXPECT_EQ(w.ButtonCode(0), FramedWindow::kCodePinned);
    for (int part = 0; part < 4; ++part) EXPECT_TRUE(State(w.Frame(part).Hwnd()).topmost) << part;
    EXPECT_TRUE(State(w.Hwnd()).topmost);
    // Moves the clock on so that the second click is not taken as a double click on the pin.
    now_ += 1000;
    Click(300 + 150, 281 + 10);
    Pump();
    EXPECT_EQ(w.toggles, (std::vector<bool>{true, false}));
    EXPECT_FALSE(State(w.Frame(2).Hwnd()).topmost);
}

TEST_F(FramedWindowTest, APressReleasedOffItsButtonDoesNothing) {
    Framed w;
    Open(w);
    platform::FakeMouseMove(300 + 165, 291);  // the close button
    platform::FakeMouseButton(0, true);
    Pump();
    EXPECT_EQ(w.PressedButton(), 1);
    w.Frame(0).WindowMouseMove(10, 10);  // the bar holds the press: moving away with the button down
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_EQ(w.closes, 0);
    EXPECT_EQ(w.PressedButton(), -1);
}

TEST_F(FramedWindowTest, MovingWithTheButtonUpCancelsAPendingPress) {
    Framed w;
    Open(w);
    FrameBorderWindow& bar = w.Frame(0);
    bar.WindowMouseMove(165, 10);
    // Called directly, so the window has a press while the fake mouse has no button down. The next
    // move sees that and drops the press, as after a release that went elsewhere.
    bar.WindowLButtonDown();
    ASSERT_EQ(w.PressedButton(), 1);
    bar.WindowMouseMove(166, 10);  // no button held
    EXPECT_EQ(w.PressedButton(), -1);
    bar.WindowLButtonUp();
    EXPECT_EQ(w.closes, 0);
}

TEST_F(FramedWindowTest, DoubleClickingTheCaptionBarIsReported) {
    Framed w;
    Open(w);
    // Both clicks fall at the same clock time and point, left of the buttons, which makes them a
    // double click.
    Click(320, 290);
    Click(320, 290);
    Pump();
    EXPECT_EQ(w.doubles, 1);
}

TEST_F(FramedWindowTest, DraggingTheCaptionBarMovesTheWindowWithItsFrames) {
    Framed w;
    Open(w);
    platform::FakeMouseMove(320, 290);
    platform::FakeMouseButton(0, true);
    // The moves add up to (40, 20), so the window goes from (300, 300) to (340, 320) and the bar
    // to 320 - 19 = 301.
    for (int i = 1; i <= 4; ++i) platform::FakeMouseMove(320 + 10 * i, 290 + 5 * i);
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_EQ(w.GetRect(), (Rect{340, 320, 200, 150}));
    EXPECT_EQ(State(w.Frame(0).Hwnd()).rect, (platform::ScreenRect{340, 301, 200, 19}));
}

TEST_F(FramedWindowTest, TheBordersLetTheMouseThroughAndShowASoftEdge) {
    GuiWindow below;
    // Created first and large enough to lie under the whole frame, so it receives what the borders
    // let through.
    below.SetBounds(0, 0, 1000, 1000);
    ASSERT_TRUE(below.Create(platform::kNoWindow, false, kCreatePopup));
    Framed w;
    Open(w);
    EXPECT_EQ(platform::FakeWindowAt(299, 350), below.Hwnd());
    EXPECT_EQ(platform::FakeWindowAt(350, 451), below.Hwnd());
    EXPECT_EQ(platform::FakeWindowAt(350, 290), w.Frame(0).Hwnd());
    const auto bottom = w.Frame(1).Hwnd();
    // The row or column next to the window has alpha 112 and the outer one 16. Column 0 is
    // therefore the outer one on the left border and the inner one on the right. Row 169 of the
    // left border is level with the bottom border's first row, 281 + 169 = 450, where the edge has
    // faded to 56.
    EXPECT_EQ(AlphaAt(bottom, 50, 0), 112u);
    EXPECT_EQ(AlphaAt(bottom, 50, 1), 16u);
    const auto left = w.Frame(2).Hwnd();
    EXPECT_EQ(AlphaAt(left, 1, 2), 16u);
    EXPECT_EQ(AlphaAt(left, 0, 50), 16u);
    EXPECT_EQ(AlphaAt(left, 1, 50), 112u);
    EXPECT_EQ(AlphaAt(left, 1, 169), 56u);
    const auto right = w.Frame(3).Hwnd();
    EXPECT_EQ(AlphaAt(right, 0, 50), 112u);
    EXPECT_EQ(AlphaAt(right, 1, 50), 16u);
}

TEST_F(FramedWindowTest, WithoutCompositionTheBordersAreNotShownAndTheBarIsOpaque) {
    platform::SetFakeComposition(false);
    Framed w;
    Open(w);
    for (int part = 1; part < 4; ++part) EXPECT_FALSE(State(w.Frame(part).Hwnd()).mapped) << part;
    const auto bar = w.Frame(0).Hwnd();
    EXPECT_TRUE(State(bar).mapped);
    EXPECT_EQ(AlphaAt(bar, 100, 10), 255u);
    // The change reaches a window that is already open, with no tick in between.
    platform::SetFakeComposition(true);
    EXPECT_TRUE(State(w.Frame(1).Hwnd()).mapped);
    EXPECT_LT(AlphaAt(bar, 100, 10), 255u);
}

}  // namespace
