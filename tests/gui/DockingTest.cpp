#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/windows/DockingWindow.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// A plain window that moves when pressed anywhere.
class Dockable : public GuiWindow {
public:
    void WindowLButtonDown() override { StartSystemMove(); }
};

// The main player's part: a leader that keeps itself on its monitor.
class KeptLeader : public Dockable {
public:
    KeptLeader() { keepOnMonitor_ = true; }
};

class DockingTest : public FakeDesktopTest {
protected:
    void Open(GuiWindow& w, Rect r, bool leader = false) {
        w.SetBounds(r.x, r.y, r.w, r.h);
        ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup));
        if (leader) Docking::RegisterLeader(&w);
        else Docking::Register(&w);
    }
    static void Drag(std::int32_t fromX, std::int32_t fromY, std::int32_t dx, std::int32_t dy) {
        platform::FakeMouseMove(fromX, fromY);
        platform::FakeMouseButton(0, true);
        for (int step = 1; step <= 4; ++step) platform::FakeMouseMove(fromX + dx * step / 4, fromY + dy * step / 4);
        platform::FakeMouseButton(0, false);
        Pump();
    }
};

TEST_F(DockingTest, AWindowTenPixelsAwaySnapsAndThirteenDoesNot) {
    GuiWindow a, b;
    Open(a, {100, 100, 200, 100});
    Open(b, {600, 100, 100, 100});
    b.Move(309, 100);  // a's right column is 299
    EXPECT_EQ(b.GetX(), 299);
    EXPECT_EQ(State(b.Hwnd()).rect.x, 299);
    EXPECT_TRUE(Docking::Touches(a, b));
    b.Move(312, 100);
    EXPECT_EQ(b.GetX(), 312);
    EXPECT_FALSE(Docking::Touches(a, b));
}

TEST_F(DockingTest, TheLeaderDragsEveryWindowConnectedToItButNotOneThatOverlaps) {
    Dockable leader;
    GuiWindow b, c, overlapping;
    Open(leader, {100, 100, 200, 100}, true);
    Open(b, {299, 100, 100, 100});
    Open(c, {398, 120, 100, 100});
    Open(overlapping, {150, 150, 100, 100});
    Drag(110, 110, 50, 20);
    EXPECT_EQ(leader.GetRect(), (Rect{150, 120, 200, 100}));
    EXPECT_EQ(b.GetRect(), (Rect{349, 120, 100, 100}));
    EXPECT_EQ(c.GetRect(), (Rect{448, 140, 100, 100}));
    EXPECT_EQ(State(c.Hwnd()).rect, (platform::ScreenRect{448, 140, 100, 100}));
    EXPECT_EQ(overlapping.GetRect(), (Rect{150, 150, 100, 100}));
    EXPECT_TRUE(Docking::IsInGroup(&c));
    EXPECT_FALSE(Docking::IsInGroup(&overlapping));
}

TEST_F(DockingTest, AnotherWindowMovesAloneAndLeavesTheGroupEmpty) {
    GuiWindow leader;
    Dockable b;
    Open(leader, {100, 100, 200, 100}, true);
    Open(b, {299, 100, 100, 100});
    Drag(350, 150, 200, 0);
    EXPECT_EQ(b.GetX(), 499);
    EXPECT_EQ(leader.GetX(), 100);
    EXPECT_FALSE(Docking::IsInGroup(&leader));
}

TEST_F(DockingTest, ResizingByTheRightEdgeNearANeighbourChangesOnlyTheWidth) {
    GuiWindow a, b;
    Open(a, {100, 100, 200, 100});
    Open(b, {400, 100, 100, 100});
    a.SetMoving(kEdgeRight);
    WindowPos pos{100, 100, 292, 100, 0};
    a.HandleMessage(platform::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<std::intptr_t>(&pos));
    a.SetMoving(0);
    EXPECT_EQ(pos.x, 100);
    EXPECT_EQ(pos.cx, 301);
    EXPECT_EQ(a.GetRect(), (Rect{100, 100, 301, 100}));
}

TEST_F(DockingTest, OneRegisteredWindowNeverSnaps) {
    GuiWindow a;
    Open(a, {100, 100, 200, 100});
    a.Move(5, 5);  // the monitor's edge is within reach
    EXPECT_EQ(a.GetRect(), (Rect{5, 5, 200, 100}));
    GuiWindow b;
    Open(b, {1000, 600, 100, 100});
    a.Move(5, 5);
    EXPECT_EQ(a.GetRect(), (Rect{0, 0, 200, 100}));
}

TEST_F(DockingTest, ANinthWindowSnapsToTheOthersButTheyIgnoreIt) {
    std::vector<std::unique_ptr<GuiWindow>> eight;
    for (int i = 0; i < 8; ++i) {
        eight.push_back(std::make_unique<GuiWindow>());
        Open(*eight.back(), {40 + 220 * (i % 4), 300 + 300 * (i / 4), 100, 100});
    }
    GuiWindow ninth;
    Open(ninth, {1500, 900, 100, 100});
    EXPECT_EQ(Docking::RegisteredCount(), 8u);
    EXPECT_FALSE(Docking::IsRegistered(&ninth));
    EXPECT_TRUE(ninth.DockingEnabled());
    ninth.Move(148, 300);  // 9 pixels from the first window's right column (139)
    EXPECT_EQ(ninth.GetX(), 139);
    ninth.Move(1500, 900);
    eight[0]->Move(1409, 900);  // 9 pixels from the ninth's left column: no snap to it
    EXPECT_EQ(eight[0]->GetX(), 1409);
}

// A window manager that keeps a tenth of every window on the screen: whatever it does to one
// window of the docked group, the windows docked together stay where they are beside each other,
// and the program's record of each place is where the desktop shows it.
class DesktopDockingTest : public DockingTest {
protected:
    void SetUp() override {
        DockingTest::SetUp();
        Open(leader_, {100, 100, 200, 100}, true);
        Open(right_, {299, 100, 100, 100});
        Open(below_, {100, 199, 200, 100});
        Open(apart_, {900, 700, 100, 100});
    }
    // Pressed on the leader and dragged in 40 steps.
    void DragLeader(std::int32_t dx, std::int32_t dy) {
        const std::int32_t x = leader_.GetX() + 10, y = leader_.GetY() + 10;
        platform::FakeMouseMove(x, y);
        platform::FakeMouseButton(0, true);
        for (int step = 1; step <= 40; ++step)
            platform::FakeMouseMove(x + dx * step / 40, y + dy * step / 40);
        platform::FakeMouseButton(0, false);
        Pump();
    }
    void ExpectDocked() {
        EXPECT_EQ(right_.GetX() - leader_.GetX(), 199);
        EXPECT_EQ(right_.GetY(), leader_.GetY());
        EXPECT_EQ(below_.GetX(), leader_.GetX());
        EXPECT_EQ(below_.GetY() - leader_.GetY(), 99);
        for (GuiWindow* w : {static_cast<GuiWindow*>(&leader_), &right_, &below_, &apart_}) {
            const Rect r = w->GetRect();
            EXPECT_EQ(State(w->Hwnd()).rect, (platform::ScreenRect{r.x, r.y, r.w, r.h}));
        }
    }
    KeptLeader leader_;
    GuiWindow right_, below_, apart_;
};

TEST_F(DesktopDockingTest, AWindowTheDesktopKeepsOnTheScreenHoldsTheWholeGroupBack) {
    platform::SetFakeWindowManagerKeepsOnScreen(true);
    // Far beyond every edge and back: the leader keeps itself on the monitor, the desktop keeps a
    // tenth of the panel beside or below it there (the right edge at 1920 - 10, the bottom at
    // 1080 - 10), and the group stops where its first window is held.
    const struct {
        std::int32_t dx, dy;
        std::int32_t maxX, maxY;  // where the leader ends up at most
    } drags[] = {{1900, 0, 1910 - 199, 1080}, {0, 1000, 1920, 1070 - 99}};
    for (const auto& drag : drags) {
        const Rect start = leader_.GetRect();
        DragLeader(drag.dx, drag.dy);
        ExpectDocked();
        EXPECT_LE(leader_.GetX(), drag.maxX);
        EXPECT_LE(leader_.GetY(), drag.maxY);
        EXPECT_GT(leader_.GetX() + leader_.GetY(), start.x + start.y + 500);
        DragLeader(-drag.dx, -drag.dy);
        ExpectDocked();
        EXPECT_EQ(apart_.GetRect(), (Rect{900, 700, 100, 100}));
    }
}

TEST_F(DockingTest, AGroupRestoredOffItsMonitorComesBackOnItAsOneBlock) {
    GuiWindow leader;
    Open(leader, {1500, 100, 200, 100}, true);
    // Restored places, not open yet: one hangs 79 px past the right edge (1920), one is docked
    // below the leader, one stands apart and off the monitor too.
    GuiWindow right, below, apart;
    right.SetBounds(1699, 100, 300, 100);
    below.SetBounds(1500, 199, 200, 100);
    apart.SetBounds(1900, 700, 100, 100);
    Docking::KeepGroupOnMonitors(leader, {&right, &below, &apart});
    EXPECT_EQ(leader.GetRect(), (Rect{1421, 100, 200, 100}));
    EXPECT_EQ(State(leader.Hwnd()).rect, (platform::ScreenRect{1421, 100, 200, 100}));
    EXPECT_EQ(right.GetRect(), (Rect{1620, 100, 300, 100}));
    EXPECT_EQ(below.GetRect(), (Rect{1421, 199, 200, 100}));
    EXPECT_EQ(apart.GetRect(), (Rect{1900, 700, 100, 100}));  // its own opening keeps it on the monitor
    // A group on the monitor stays where it is.
    Docking::KeepGroupOnMonitors(leader, {&right, &below});
    EXPECT_EQ(leader.GetX(), 1421);
}

TEST_F(DockingTest, VisibleRectanglesIncludeTheMargins) {
    DockingWindow d;
    d.SetBounds(100, 100, 200, 50);
    EXPECT_EQ(Docking::VisibleRect(d), (Rect{101, 101, 198, 48}));
}

class DockingWindowTest : public FakeDesktopTest {
protected:
    void Open(DockingWindow& w, std::int32_t h) {
        w.SetBounds(100, 100, 200, h);
        ASSERT_TRUE(w.Create(false));
    }
};

TEST_F(DockingWindowTest, TheOpeningZoomSteps) {
    DockingWindow w;
    Open(w, 60);
    EXPECT_EQ(w.OpenAnimation(), 255);
    std::vector<int> steps;
    while (w.OpenAnimation() != 0 && steps.size() < 20) {
        Tick();
        steps.push_back(w.OpenAnimation());
    }
    EXPECT_EQ(steps, (std::vector<int>{188, 137, 99, 71, 50, 34, 22, 13, 6, 1, 0}));
    // Every frame of the zoom was presented whole.
    EXPECT_EQ(State(w.Hwnd()).layeredPresents, 11u);
}

TEST_F(DockingWindowTest, SmallWindowsUseTheSmallCornersAndLargeOnesTheLarge) {
    DockingWindow small, large;
    Open(small, 30);
    Open(large, 40);
    small.SetOpenAnimation(0);
    large.SetOpenAnimation(0);
    small.Invalidate();
    large.Invalidate();
    Tick();
    EXPECT_EQ(AlphaAt(small.Hwnd(), 2, 0), 4u);
    EXPECT_EQ(AlphaAt(small.Hwnd(), 199 - 2, 29), 4u);
    EXPECT_EQ(AlphaAt(small.Hwnd(), 1, 1), 8u);
    EXPECT_EQ(AlphaAt(large.Hwnd(), 2, 0), 0u);
    EXPECT_EQ(AlphaAt(large.Hwnd(), 3, 0), 4u);
    EXPECT_EQ(AlphaAt(large.Hwnd(), 1, 6), 112u);
    // The outer rings.
    EXPECT_EQ(AlphaAt(large.Hwnd(), 100, 0), 16u);
    EXPECT_EQ(AlphaAt(large.Hwnd(), 100, 1), 112u);
    EXPECT_EQ(AlphaAt(large.Hwnd(), 0, 20), 16u);
}

TEST_F(DockingWindowTest, HoverFadesTheGlowInAndOut) {
    DockingWindow w;
    Open(w, 60);
    Ticks(12);
    platform::FakeMouseMove(200, 130);
    Pump();
    Tick();
    EXPECT_TRUE(w.MouseInside());
    EXPECT_EQ(w.HoverFade(), 24);
    Ticks(12);
    EXPECT_EQ(w.HoverFade(), 255);
    platform::FakeMouseMove(900, 900);
    Pump();
    Tick();
    EXPECT_EQ(w.HoverFade(), 231);
}

TEST_F(DockingWindowTest, CreationKeepsTheWindowOnItsMonitor) {
    DockingWindow w;
    w.SetBounds(1850, -20, 100, 50);
    ASSERT_TRUE(w.Create(false));
    EXPECT_EQ(w.GetRect(), (Rect{1819, 1, 100, 50}));
}

}  // namespace
