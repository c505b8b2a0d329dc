/*
 * Exercises DialogWindow on a fake desktop: its placement, stacking and dragging, and the four
 * shadow windows that go around it. A test sets limits and flags first, then creates the dialog;
 * focus and mouse input drive it from there, Pump lets the input take effect and ticks step the
 * shadow animation. Results are read both from the dialog and from the desktop's record of its
 * window handles. Shadows are numbered 0 top, 1 bottom, 2 left, 3 right, and the expected
 * coordinates are worked out from the rectangle given to Open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/windows/DialogWindow.h"
#include "tests/gui/ShadowProfile.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// Claims a press only while the mouse is over it. Returning true is what keeps the dialog from
// treating the press as the start of a drag.
class Button : public GuiWidget {
public:
    bool LButtonDown() override { return IsHovered(); }
};

class DialogWindowTest : public FakeDesktopTest {
protected:
    // Bounds go in before Create, which applies the size limits. The default rectangle has its
    // right edge at 700 and its bottom at 500, and many expected numbers below depend on it. A
    // failed ASSERT_TRUE leaves only this helper, not the calling test.
    void Open(DialogWindow& d, Rect r = {400, 300, 300, 200}) {
        d.SetBounds(r.x, r.y, r.w, r.h);
        ASSERT_TRUE(d.Create(platform::kNoWindow));
    }
};

// The limits contradict each other on purpose: 10x10 is first raised to the minimum 200x100, then
// cut to the maximum 150x80. Applying them in the other order would give 200x100.
TEST_F(DialogWindowTest, TheMaximumSizeWinsAtCreation) {
    DialogWindow d;
    d.SetMinSize(200, 100);
    d.SetMaxSize(150, 80);
    d.SetBounds(400, 300, 10, 10);
    ASSERT_TRUE(d.Create(platform::kNoWindow));
    EXPECT_EQ(State(d.Hwnd()).rect, (platform::ScreenRect{400, 300, 150, 80}));
}

// Brought forward (TakeFocus), a dialog comes to the top of its layer with its shadows and keeps
// its topmost state: one that is not topmost (a non-modal window of this kind) must not stay
// above every other program from then on, and a topmost one (a modal dialog) stays above.
TEST_F(DialogWindowTest, BroughtForwardItRisesWithItsShadowsAndKeepsItsTopmostState) {
    for (const bool topmost : {false, true}) {
        SCOPED_TRACE(topmost ? "topmost" : "not topmost");
        DialogWindow d;
        d.SetTopmost(topmost);
        Open(d);
        // Opened second, so creation order alone does not account for d ending up above it.
        DialogWindow other;
        Open(other, {500, 400, 300, 200});
        d.TakeFocus();
        EXPECT_EQ(State(d.Hwnd()).topmost, topmost);
        for (int side = 0; side < 4; ++side) EXPECT_EQ(State(d.Shadow(side).Hwnd()).topmost, topmost) << side;
        // The order runs from bottom to top, so a larger index means nearer the viewer.
        const std::vector<platform::WindowHandle> order = platform::FakeStackingOrder();
        const auto at = [&](platform::WindowHandle w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
        EXPECT_GT(at(d.Hwnd()), at(other.Hwnd()));
        for (int side = 0; side < 4; ++side) EXPECT_GT(at(d.Shadow(side).Hwnd()), at(other.Hwnd())) << side;
        EXPECT_EQ(platform::GetKeyboardFocus(), d.Hwnd());
    }
}

// Each shadow is 28 thick. The top and bottom ones also cover the corners, so they start at 400 -
// 28 = 372 and are 300 + 2 * 28 = 356 wide; the side ones are only as tall as the dialog.
TEST_F(DialogWindowTest, TheShadowWindowsStandAroundTheDialog) {
    DialogWindow d;
    Open(d);
    EXPECT_EQ(State(d.Shadow(0).Hwnd()).rect, (platform::ScreenRect{372, 272, 356, 28}));
    EXPECT_EQ(State(d.Shadow(1).Hwnd()).rect, (platform::ScreenRect{372, 500, 356, 28}));
    EXPECT_EQ(State(d.Shadow(2).Hwnd()).rect, (platform::ScreenRect{372, 300, 28, 200}));
    EXPECT_EQ(State(d.Shadow(3).Hwnd()).rect, (platform::ScreenRect{700, 300, 28, 200}));
}

TEST_F(DialogWindowTest, TheShadowGrowsWhileActiveAndShrinksInSteps) {
    DialogWindow d;
    Open(d);
    platform::SetKeyboardFocus(d.Hwnd());
    Ticks(12);
    EXPECT_TRUE(d.IsActive());
    EXPECT_EQ(d.Depth(), 28);
    // Activation goes to no window at all, and Pump lets the dialog notice before the first
    // counted tick.
    platform::FakeActivate(platform::kNoWindow);
    Pump();
    std::vector<int> depths;
    // The depth drops by 3 a tick and stops at 20: 28, 25, 22, then 19 is held at 20 and stays
    // there.
    for (int i = 0; i < 4; ++i) {
        Tick();
        depths.push_back(d.Depth());
    }
    EXPECT_EQ(depths, (std::vector<int>{25, 22, 20, 20}));
}

// The focus is on the popup, not the dialog, so the dialog counts as active only through
// ownership. UpdateActive is called directly, so no tick is needed.
TEST_F(DialogWindowTest, AWindowOwnedByTheDialogKeepsItActive) {
    DialogWindow d;
    Open(d);
    GuiWindow owned;
    owned.SetBounds(0, 0, 10, 10);
    ASSERT_TRUE(owned.Create(d.Hwnd(), false, kCreatePopup));
    platform::SetKeyboardFocus(owned.Hwnd());
    d.UpdateActive();
    EXPECT_TRUE(d.IsActive());
}

TEST_F(DialogWindowTest, APopupMenuShadowStaysShallow) {
    class Menu : public DialogWindow {
    public:
        // Set in the constructor so that the flag is already there when Open creates the window.
        // With it, even an active window keeps the depth 20 that an inactive dialog shrinks to.
        Menu() { flags_ |= kElementPopup; }
    } menu;
    Open(menu);
    platform::SetKeyboardFocus(menu.Hwnd());
    Ticks(12);
    EXPECT_TRUE(menu.IsActive());
    EXPECT_EQ(menu.Depth(), 20);
}

TEST_F(DialogWindowTest, ShadowAlphaFollowsTheFalloffTable) {
    DialogWindow d;
    Open(d);
    platform::SetKeyboardFocus(d.Hwnd());
    Ticks(12);
    ASSERT_EQ(d.Depth(), 28);
    // Depth 28, strength 296: b = 56, c = 63. Along the dialog's edge (table index 28) the value
    // is raised by 32; just outside it the falloff is a * (55 - 1)^2 / 63^2 and so on.
    const auto top = d.Shadow(0).Hwnd();
    // Takes the distance index r and cuts the result to a whole number, as the drawn alpha is. For
    // r = 45, f is 10 and 296 * 100 / 3969 gives 7; at r = 55, f is 0 and so is the alpha.
    const auto value = [](double r) {
        const double f = 55 - r;
        return f > 0 && f < 63 ? std::min(255.0, std::trunc(296 * f * f / (63.0 * 63))) : 0.0;
    };
    // Row y of the top shadow has index 55 - y, so row 27, touching the dialog, is index 28: 54 +
    // 32 = 86.
    EXPECT_EQ(AlphaAt(top, 100, 27),
              std::min<std::uint32_t>(255, static_cast<std::uint32_t>(value(28)) + 32));
    EXPECT_EQ(AlphaAt(top, 100, 0), static_cast<std::uint32_t>(value(55)));
    EXPECT_EQ(AlphaAt(top, 100, 10), static_cast<std::uint32_t>(value(45)));
    // Columns of the right shadow count outward from the dialog, so column 5 is index 28 + 5 = 33,
    // which gives 36.
    const auto right = d.Shadow(3).Hwnd();
    EXPECT_EQ(AlphaAt(right, 5, 100), static_cast<std::uint32_t>(value(33)));
    // Only alpha: the colour is black.
    EXPECT_EQ(PixelAt(top, 100, 10) & 0x00FFFFFFu, 0u);
}

// The dialog is 20 high, less than the shadow depth of 28, so the side shadows are shorter than
// they are deep. The minimum is lowered before Open so that it cannot raise that height.
TEST_F(DialogWindowTest, AShortDialogDrawsItsSideShadowsWithinTheirWindows) {
    DialogWindow d;
    d.SetMinSize(8, 8);
    Open(d, {400, 300, 100, 20});
    platform::SetKeyboardFocus(d.Hwnd());
    Ticks(12);
    EXPECT_EQ(State(d.Shadow(2).Hwnd()).rect.h, 20);
    EXPECT_GT(State(d.Shadow(2).Hwnd()).layeredPresents, 0u);
}

// The first two points lie in the left shadow (x 372 to 399) and the top shadow (y 272 to 299);
// the third is inside the dialog.
TEST_F(DialogWindowTest, ClicksOnTheShadowReachTheWindowBelow) {
    GuiWindow below;
    below.SetBounds(0, 0, 1000, 1000);
    ASSERT_TRUE(below.Create(platform::kNoWindow, false, kCreatePopup));
    DialogWindow d;
    Open(d);
    EXPECT_EQ(platform::FakeWindowAt(390, 400), below.Hwnd());
    EXPECT_EQ(platform::FakeWindowAt(500, 290), below.Hwnd());
    EXPECT_EQ(platform::FakeWindowAt(500, 400), d.Hwnd());
}

TEST_F(DialogWindowTest, AnEmptySpotDragsTheDialogAndAnAcceptingChildDoesNot) {
    DialogWindow d;
    Button button;
    // Relative to the dialog, so on the screen the button covers x 410 to 459 and y 310 to 329.
    button.SetBounds(10, 10, 50, 20);
    d.AddChild(&button);
    Open(d);
    Tick();
    // On the button: no move, capture and focus instead.
    platform::FakeMouseMove(420, 315);
    platform::FakeMouseButton(0, true);
    // The mouse ends at 480, well off the button, yet the dialog stays put: where the press landed
    // decides, not where the mouse goes.
    for (int i = 1; i <= 3; ++i) platform::FakeMouseMove(420 + 20 * i, 315);
    Pump();
    EXPECT_EQ(d.GetX(), 400);
    EXPECT_EQ(platform::GetMouseCapture(), d.Hwnd());
    platform::FakeMouseButton(0, false);
    Pump();
    // On an empty spot: the dialog follows.
    now_ += 1000;
    platform::FakeMouseMove(600, 400);
    platform::FakeMouseButton(0, true);
    // Four steps of 25 move the mouse by 100, so the dialog goes from x 400 to 500 and its right
    // shadow starts at 500 + 300 = 800.
    for (int i = 1; i <= 4; ++i) platform::FakeMouseMove(600 + 25 * i, 400);
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_EQ(d.GetRect(), (Rect{500, 300, 300, 200}));
    EXPECT_EQ(State(d.Shadow(3).Hwnd()).rect.x, 800);
}

// Two other windows are registered because a window registered alone does not snap, which would
// let this test pass for the wrong reason. At 305 the dialog is 6 pixels from the docked window's
// right column, 299, and at 3, 3 it is near the monitor's corner; an ordinary docking window would
// snap in both places.
TEST_F(DialogWindowTest, ADialogNeverSnaps) {
    GuiWindow docked;
    docked.SetBounds(100, 100, 200, 100);
    ASSERT_TRUE(docked.Create(platform::kNoWindow, false, kCreatePopup));
    Docking::Register(&docked);
    GuiWindow other;
    other.SetBounds(1500, 800, 100, 100);
    ASSERT_TRUE(other.Create(platform::kNoWindow, false, kCreatePopup));
    Docking::Register(&other);
    DialogWindow d;
    Open(d);
    d.Move(305, 100);
    EXPECT_EQ(d.GetX(), 305);
    d.Move(3, 3);
    EXPECT_EQ(d.GetRect(), (Rect{3, 3, 300, 200}));
}

TEST_F(DialogWindowTest, WithoutCompositionTheShadowsAreNotShown) {
    platform::SetFakeComposition(false);
    DialogWindow d;
    Open(d);
    // Focus and twelve ticks would bring the shadow to full depth on a composited desktop, so the
    // shadows have had their chance to appear.
    platform::SetKeyboardFocus(d.Hwnd());
    Ticks(12);
    for (int side = 0; side < 4; ++side) EXPECT_FALSE(State(d.Shadow(side).Hwnd()).mapped) << side;
    EXPECT_TRUE(State(d.Hwnd()).mapped);
}

// Composed over white, the shadow is a grey-to-white gradient on every side, the same profile
// the desktop test finds on the X screen; also after the dialog moved and grew.
TEST_F(DialogWindowTest, TheComposedShadowIsAGradientAlsoAfterAMoveAndAResize) {
    DialogWindow d;
    Open(d);
    platform::SetKeyboardFocus(d.Hwnd());
    Ticks(12);
    // Composes the desktop afresh and reads the dialog's rectangle at each call, so the same check
    // serves before and after the move. The area starts at 0, 0, which lets screen coordinates
    // index the row-by-row pixels directly.
    const auto profile = [&] {
        const platform::ScreenRect area{0, 0, 1000, 800};
        const std::vector<std::uint32_t> screen = platform::FakeComposeDesktop(area, 0xFFFFFFFFu);
        return CheckShadowProfile(
            [&](std::int32_t x, std::int32_t y) { return screen[static_cast<std::size_t>(y) * area.w + x]; },
            d.GetRect());
    };
    EXPECT_EQ(profile(), "");
    // Position and size change together. The shadow now reaches 420 + 340 + 28 = 788 across and
    // 310 + 240 + 28 = 578 down, still inside the composed area.
    d.SetBounds(420, 310, 340, 240);
    Ticks(2);
    EXPECT_EQ(d.GetRect(), (Rect{420, 310, 340, 240}));
    EXPECT_EQ(profile(), "");
}

}  // namespace
