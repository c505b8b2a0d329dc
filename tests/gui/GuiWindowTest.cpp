/*
 * Exercises window objects against a simulated desktop: mouse and wheel input, resize edges, size
 * limits, visibility, shading, modal children, keyboard focus, ownership and drag loops. Tests
 * usually place a window with Open, queue input through the platform::Fake calls, let Pump deliver
 * it and let Tick do the per-frame work. They then compare the window object's own view with the
 * desktop's record read through State. Order matters: input is checked after Pump, while focus
 * corrections, the first presentation and the shade are checked after ticks. Time is taken from
 * now_, which a test moves by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/WindowTestSupport.h"

namespace {

// A window that logs its button slots.
class LogWindow : public GuiWindow {
public:
    std::vector<std::string> log;
    std::vector<std::int32_t> wheels;
    int closes = 0;
    void WindowLButtonDown() override { log.push_back("down"); }
    bool WindowDoubleClick() override {
        log.push_back("double");
        return true;
    }
    void WindowRButtonDown() override { log.push_back("rdown"); }
    void WindowWheel(std::int32_t notches) override { wheels.push_back(notches); }
};

class GuiWindowTest : public FakeDesktopTest {
protected:
    // Bounds are set before Create, so the window covers x 100 to 299 and y 100 to 249 and the
    // point (150, 150) used by the tests lies inside it. The closing Tick lets a visible window
    // present its first frame. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void Open(GuiWindow& w, WindowCreateFlags flags = kCreatePopup) {
        w.SetBounds(100, 100, 200, 150);
        ASSERT_TRUE(w.Create(platform::kNoWindow, false, flags));
        Tick();
    }
};

// now_ stands still, so all three clicks fall within the double-click time. The second completes a
// pair and uses it up, which is why the third counts as a fresh single press and not as another
// double.
TEST_F(GuiWindowTest, ThreeQuickClicksGiveDownDoubleDown) {
    LogWindow w;
    Open(w);
    Click(150, 150);
    Click(150, 150);
    Click(150, 150);
    Pump();
    EXPECT_EQ(w.log, (std::vector<std::string>{"down", "double", "down"}));
}

TEST_F(GuiWindowTest, ClicksTooSlowOrElsewhereAreSingle) {
    LogWindow w;
    Open(w);
    Click(150, 150);
    Pump();
    // One millisecond past the limit makes the second click single. The third comes in time but
    // one pixel to the right, and that alone is enough to keep it single too.
    now_ += platform::DoubleClickTimeMs() + 1;
    Click(150, 150);
    Click(151, 150);
    Pump();
    EXPECT_EQ(w.log, (std::vector<std::string>{"down", "down", "down"}));
}

// Whichever button goes down first owns the mouse until it is released. In the first half the
// right press is dropped, in the second the left one, so four presses leave two log entries.
TEST_F(GuiWindowTest, APressOfOneButtonWhileTheOtherIsHeldIsIgnored) {
    LogWindow w;
    Open(w);
    platform::FakeMouseMove(150, 150);
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(1, true);
    platform::FakeMouseButton(1, false);
    platform::FakeMouseButton(0, false);
    now_ += 1000;
    platform::FakeMouseButton(1, true);
    platform::FakeMouseButton(0, true);
    Pump();
    EXPECT_EQ(w.log, (std::vector<std::string>{"down", "rdown"}));
}

TEST_F(GuiWindowTest, WheelDeltasBecomeWholeNotches) {
    LogWindow w;
    Open(w);
    platform::FakeMouseMove(150, 150);
    platform::FakeMouseWheel(-240);
    platform::FakeMouseWheel(60);
    platform::FakeMouseWheel(360);
    Pump();
    // A notch is 120 units and the division drops the remainder: -240 gives -2, 60 gives 0 and 360
    // gives 3. The handler is called even for the 0.
    EXPECT_EQ(w.wheels, (std::vector<std::int32_t>{-2, 0, 3}));
}

TEST_F(GuiWindowTest, EdgeHitCodes) {
    // This window is never created: the hit test works from the bounds and the allowed edges
    // alone.
    GuiWindow w;
    w.SetBounds(0, 0, 100, 100);
    w.SetResizeEdges(kEdgeAll);
    struct Case {
        std::int32_t x, y;
        ResizeEdge edge;
    };
    // Points are relative to the window and its far sides are exclusive: with a width of 100, x =
    // 99 is still the right edge while x = 100 is outside. Corners win over plain edges, so (2, 2)
    // is top-left but (2, 10), further down, is just left.
    for (const Case& c : {Case{2, 2, kEdgeTopLeft}, Case{2, 10, kEdgeLeft}, Case{97, 3, kEdgeTopRight}, Case{5, 97, kEdgeBottomLeft},
                          Case{99, 99, kEdgeBottomRight}, Case{50, 1, kEdgeTop}, Case{50, 98, kEdgeBottom},
                          Case{98, 50, kEdgeRight}, Case{50, 50, kEdgeNone}, Case{100, 50, kEdgeNone}, Case{-1, 5, kEdgeNone}})
        EXPECT_EQ(w.HitTestEdge(c.x, c.y), c.edge) << c.x << "," << c.y;
    w.SetResizeEdges(kEdgeLeft);
    EXPECT_EQ(w.HitTestEdge(2, 2), kEdgeLeft);  // a corner that is not allowed falls to its edge
    // With the hand cursor on, the interior answers kEdgeHand where it gave kEdgeNone before.
    w.SetHandCursor(true);
    EXPECT_EQ(w.HitTestEdge(50, 50), kEdgeHand);
}

TEST_F(GuiWindowTest, TheMinimumSizeWinsOverTheMaximum) {
    GuiWindow w;
    w.SetMinSize(300, 200);
    w.SetMaxSize(100, 100);
    Open(w);
    // 50 x 50 is below the minimum, so it grows to 300 x 200 although the maximum is 100 x 100.
    // Position is kept, and the native window must follow the corrected size, not the requested
    // one.
    w.SetBounds(10, 20, 50, 50);
    EXPECT_EQ(w.GetRect(), (Rect{10, 20, 300, 200}));
    EXPECT_EQ(State(w.Hwnd()).rect, (platform::ScreenRect{10, 20, 300, 200}));
    // Once the minimum drops to 8 x 8 the maximum takes effect again, and 5000 is cut to 100.
    w.SetMinSize(8, 8);
    w.SetWidth(5000);
    EXPECT_EQ(w.GetWidth(), 100);
}

TEST_F(GuiWindowTest, AHiddenWindowAppearsOnlyWhenShownAndPresented) {
    GuiWindow w;
    // Hidden before it is created, the window must pass through Open and its tick without a single
    // presentation.
    w.Hide();
    Open(w);
    EXPECT_FALSE(State(w.Hwnd()).visible);
    EXPECT_EQ(State(w.Hwnd()).presents, 0u);
    w.Show();
    EXPECT_TRUE(State(w.Hwnd()).visible);
    // Show alone only marks the window visible. It is mapped after the next tick has drawn it, so
    // it comes up with its body colour already in place.
    EXPECT_FALSE(State(w.Hwnd()).mapped);
    Tick();
    EXPECT_TRUE(State(w.Hwnd()).mapped);
    EXPECT_EQ(PixelAt(w.Hwnd(), 50, 50), Theme::BodyColor(false));
}

TEST_F(GuiWindowTest, ALayeredWindowIsPresentedWholeOnly) {
    GuiWindow w;
    Open(w, kCreatePopup | kCreateLayered);
    w.Invalidate();
    Tick();
    const auto s = State(w.Hwnd());
    EXPECT_EQ(s.presents, s.layeredPresents);
    // One presentation comes from the tick in Open and one from the tick after Invalidate; both
    // must be layered ones.
    EXPECT_EQ(s.presents, 2u);
}

TEST_F(GuiWindowTest, TheSameCursorIsSetOnce) {
    GuiWindow w;
    Open(w);
    w.SetEdgeCursor(kEdgeLeft);
    // Repeating the current edge must not reach the desktop, so the counter stays at 1.
    w.SetEdgeCursor(kEdgeLeft);
    EXPECT_EQ(State(w.Hwnd()).pointerSets, 1u);
    EXPECT_EQ(State(w.Hwnd()).pointer, platform::PointerShape::SizeWE);
    // Turning the hand off also clears the edge set above, which brings the arrow back.
    w.SetHandCursor(false);
    EXPECT_EQ(w.CurrentEdge(), kEdgeNone);
    EXPECT_EQ(State(w.Hwnd()).pointer, platform::PointerShape::Arrow);
}

TEST_F(GuiWindowTest, TheShadeStepsTowardItsTargetWhileDisabled) {
    GuiWindow w;
    Open(w);
    w.Disable();
    std::vector<int> shades;
    for (int i = 0; i < 8; ++i) {
        Tick();
        shades.push_back(w.Shade());
    }
    // Each step adds an eighth of what is left to 256, rounded down: 256 / 8 = 32, then (256 - 32)
    // / 8 = 28 gives 60, then (256 - 60) / 8 = 24 gives 84. The shade therefore moves fast at
    // first and slows near its target.
    EXPECT_EQ(shades, (std::vector<int>{32, 60, 84, 105, 123, 139, 153, 165}));
    w.Enable();
    Ticks(30);
    EXPECT_EQ(w.Shade(), 0);
}

TEST_F(GuiWindowTest, AModalChildDisablesItsOwnerUntilItCloses) {
    GuiWindow owner, child;
    Open(owner);
    Open(child);
    owner.SetModalChild(&child, false);
    // The focus is put on the owner on purpose: the next tick has to hand it to the modal child.
    platform::SetKeyboardFocus(owner.Hwnd());
    Tick();
    EXPECT_TRUE(owner.IsDisabled());
    EXPECT_EQ(platform::GetKeyboardFocus(), child.Hwnd());
    // Nobody tells the owner that the child is gone. It finds out on its tick, drops the pointer
    // and enables itself.
    child.Destroy();
    Tick();
    EXPECT_TRUE(owner.IsEnabled());
    EXPECT_EQ(owner.ModalChild(), nullptr);
}

// A window the toolkit treats as a menu or drop-down list.
class PopupWindow : public GuiWindow {
public:
    PopupWindow() { flags_ |= kElementPopup; }
};

TEST_F(GuiWindowTest, AHeldKeyboardComesBackFromOtherWindowsButNotFromItsOwnMenusOrOtherPrograms) {
    GuiWindow holder, other, owned, ownedDialog;
    PopupWindow menu;
    Open(holder);
    Open(other);
    owned.SetBounds(400, 100, 100, 100);
    ASSERT_TRUE(owned.Create(holder.Hwnd(), false, kCreatePopup));
    ownedDialog.SetBounds(600, 100, 100, 100);
    ASSERT_TRUE(ownedDialog.Create(owned.Hwnd(), false, kCreatePopup));
    menu.SetBounds(800, 100, 100, 100);
    ASSERT_TRUE(menu.Create(other.Hwnd(), false, kCreatePopup));
    // Asked before the desktop could give it, the window takes the keyboard from nothing.
    holder.TakeFocus();
    // Here the holder has not had the keyboard yet, so it takes it even though no window of the
    // program is active. The last case below makes the same call after it has had it, and there
    // the keyboard stays away.
    platform::FakeActivate(platform::kNoWindow);
    Pump();
    Tick();
    ASSERT_EQ(platform::GetKeyboardFocus(), holder.Hwnd());

    const struct {
        platform::WindowHandle activated, expected;
    } cases[] = {
        {other.Hwnd(), holder.Hwnd()},              // a late activation by the desktop
        {ownedDialog.Hwnd(), ownedDialog.Hwnd()},   // owned further down
        {menu.Hwnd(), menu.Hwnd()},                 // a menu, even of another window
        {platform::kNoWindow, platform::kNoWindow},  // another program, once it has had it
    };
    // The cases run in this order on the same windows, each starting from the focus the one before
    // left behind.
    for (const auto& c : cases) {
        platform::FakeActivate(c.activated);
        Pump();
        Ticks(3);
        EXPECT_EQ(platform::GetKeyboardFocus(), c.expected) << c.activated;
    }
}

TEST_F(GuiWindowTest, TheHoldMovesToTheLatestTakerAndEndsWithAPressOnAnotherWindow) {
    GuiWindow first, second, third;
    Open(first);
    Open(second);
    third.SetBounds(500, 500, 200, 150);
    ASSERT_TRUE(third.Create(platform::kNoWindow, false, kCreatePopup));
    first.TakeFocus();
    second.TakeFocus();
    platform::FakeActivate(third.Hwnd());
    Pump();
    Ticks(3);
    // Only the second holds: the two do not take the keyboard from each other.
    EXPECT_EQ(platform::GetKeyboardFocus(), second.Hwnd());
    // A second round of ticks would show the focus jumping between the first two windows if both
    // still held it.
    Ticks(3);
    EXPECT_EQ(platform::GetKeyboardFocus(), second.Hwnd());

    // A disabled window's press changes nothing; an enabled one's is the user's choice.
    third.Disable();
    // (600, 550) lies in the third window only; the first two share the area around (100, 100).
    Click(600, 550);
    Pump();
    Ticks(3);
    EXPECT_EQ(platform::GetKeyboardFocus(), second.Hwnd());
    third.Enable();
    Click(600, 550);
    Pump();
    Ticks(3);
    EXPECT_EQ(platform::GetKeyboardFocus(), third.Hwnd());
}

TEST_F(GuiWindowTest, ACloseRequestNobodyTakesDestroysTheWindowAndClearsTheHandle) {
    GuiWindow w;
    Open(w);
    // The handle is copied because the window object clears its own on destruction, and the copy
    // is needed to ask the desktop and the registry about it.
    const platform::WindowHandle h = w.Hwnd();
    platform::FakeCloseRequest(h);
    Pump();
    EXPECT_EQ(w.Hwnd(), platform::kNoWindow);
    EXPECT_FALSE(platform::IsNativeWindow(h));
    EXPECT_EQ(Gui::WindowFromHandle(h), nullptr);
}

TEST_F(GuiWindowTest, AnOwnedWindowGoesWithItsOwnerAndItsObjectKnows) {
    GuiWindow owner, owned;
    Open(owner);
    owned.SetBounds(0, 0, 50, 50);
    ASSERT_TRUE(owned.Create(owner.Hwnd(), false, kCreatePopup));
    // Destroy is called on the owner only. The owned object must still lose its handle and its
    // registry entry, or it would keep pointing at a dead native window.
    owner.Destroy();
    EXPECT_EQ(owned.Hwnd(), platform::kNoWindow);
    EXPECT_TRUE(Gui::WindowRegistry().empty());
    ASSERT_TRUE(owned.Create(platform::kNoWindow, false, kCreatePopup));  // and can be made again
}

TEST_F(GuiWindowTest, PressingOnAnEmptySpotAndDraggingMovesTheWindow) {
    class Mover : public GuiWindow {
    public:
        void WindowLButtonDown() override { StartSystemMove(); }
    } w;
    Open(w);
    // The whole drag is queued before Pump, since the press handler enters the move loop and that
    // loop takes the remaining events itself.
    platform::FakeMouseMove(150, 150);
    platform::FakeMouseButton(0, true);
    platform::FakeMouseMove(170, 160);
    platform::FakeMouseMove(200, 190);
    platform::FakeMouseButton(0, false);
    Pump();
    // The pointer went from (150, 150) to (200, 190), so the window moves by 50 and 40 from (100,
    // 100), with its size unchanged.
    EXPECT_EQ(w.GetRect(), (Rect{150, 140, 200, 150}));
    EXPECT_EQ(State(w.Hwnd()).rect, (platform::ScreenRect{150, 140, 200, 150}));
    EXPECT_EQ(w.Moving(), 0);
    EXPECT_FALSE(w.IsLeftPressed());
    EXPECT_EQ(platform::GetMouseCapture(), platform::kNoWindow);
}

TEST_F(GuiWindowTest, SizingByAnEdgeKeepsTheOppositeEdgeAndTheLimits) {
    class Sizer : public GuiWindow {
    public:
        void WindowLButtonDown() override { RunMoveSizeLoop(HTLEFT); }
    } w;
    // The 0 sets no height limit: the height stays 150 below.
    w.SetMaxSize(260, 0);
    Open(w);
    platform::FakeMouseMove(101, 150);
    platform::FakeMouseButton(0, true);
    platform::FakeMouseMove(11, 150);
    platform::FakeMouseButton(0, false);
    Pump();
    // The pointer moves 90 to the left, which would make the width 290. It is capped at 260, and
    // since the right edge stays at 300 the left one ends at 300 - 260 = 40, not at 10.
    EXPECT_EQ(w.GetRect(), (Rect{40, 100, 260, 150}));
}

TEST_F(GuiWindowTest, EscapeDuringAMovePutsTheWindowBack) {
    class Mover : public GuiWindow {
    public:
        void WindowLButtonDown() override { StartSystemMove(); }
    } w;
    Open(w);
    platform::SetKeyboardFocus(w.Hwnd());
    platform::FakeMouseMove(150, 150);
    platform::FakeMouseButton(0, true);
    // The loop starts after the two pumps before it, which take the first two moves.
    platform::FakeMouseMove(160, 160);
    platform::FakeMouseMove(170, 170);
    platform::FakeMouseMove(400, 400);
    platform::FakeKey(0x1B, true);
    platform::FakeMouseButton(0, false);
    Pump();
    // The move to (400, 400) would have carried the window 250 pixels each way. Escape restores
    // the rectangle from before the drag, including what the earlier moves changed.
    EXPECT_EQ(w.GetRect(), (Rect{100, 100, 200, 150}));
}

}  // namespace
