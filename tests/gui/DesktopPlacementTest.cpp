#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "gui/windows/DialogWindow.h"
#include "gui/windows/FramedWindow.h"
#include "platform/window/ModalLoops.h"
#include "tests/gui/WindowTestSupport.h"

// What the desktop does to the windows by itself, past the program: a window manager's own move,
// resize and maximise place a window elsewhere, and its minimise button takes a dialog away. What
// a window draws with follows it; a dialog that must be answered comes back.
namespace {

class DesktopPlacementTest : public FakeDesktopTest {
protected:
    static platform::ScreenRect RectOf(const GuiWindow& w) { return State(w.Hwnd()).rect; }
};

TEST_F(DesktopPlacementTest, FramesAndShadowsFollowTheWindowTheDesktopPlacedElsewhere) {
    struct Case {
        const char* what;
        platform::ScreenRect to;
    };
    // Each window starts at (300, 300), 200 x 150.
    const Case cases[] = {
        {"moved", {420, 250, 200, 150}},
        {"resized", {300, 300, 260, 190}},
        {"maximised", {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [x, y, w, h] = c.to;
        FramedWindow framed;
        framed.SetResizeEdges(kEdgeAll);
        framed.SetMaxSize(1920, 1080);
        framed.SetBounds(300, 300, 200, 150);
        ASSERT_TRUE(framed.Create(platform::kNoWindow));
        DialogWindow dialog;
        dialog.SetBounds(300, 300, 200, 150);
        ASSERT_TRUE(dialog.Create(platform::kNoWindow));
        Ticks(12);

        platform::FakeDesktopPlace(framed.Hwnd(), c.to);
        platform::FakeDesktopPlace(dialog.Hwnd(), c.to);
        Pump();
        EXPECT_EQ(framed.GetRect(), (Rect{x, y, w, h}));
        EXPECT_EQ(dialog.GetRect(), (Rect{x, y, w, h}));
        // The caption bar above, the borders below and beside.
        EXPECT_EQ(RectOf(framed.Frame(0)), (platform::ScreenRect{x, y - 19, w, 19}));
        EXPECT_EQ(RectOf(framed.Frame(1)), (platform::ScreenRect{x, y + h, w, 2}));
        EXPECT_EQ(RectOf(framed.Frame(2)), (platform::ScreenRect{x - 2, y - 19, 2, h + 21}));
        EXPECT_EQ(RectOf(framed.Frame(3)), (platform::ScreenRect{x + w, y - 19, 2, h + 21}));
        EXPECT_EQ(RectOf(dialog.Shadow(0)), (platform::ScreenRect{x - 28, y - 28, w + 56, 28}));
        EXPECT_EQ(RectOf(dialog.Shadow(1)), (platform::ScreenRect{x - 28, y + h, w + 56, 28}));
        EXPECT_EQ(RectOf(dialog.Shadow(2)), (platform::ScreenRect{x - 28, y, 28, h}));
        EXPECT_EQ(RectOf(dialog.Shadow(3)), (platform::ScreenRect{x + w, y, 28, h}));
    }
}

TEST_F(DesktopPlacementTest, TheLeaderMovedByTheDesktopTakesItsGroupAlongAndAnotherWindowMovesAlone) {
    GuiWindow leader, docked, apart;
    const auto open = [](GuiWindow& w, Rect r) {
        w.SetBounds(r.x, r.y, r.w, r.h);
        ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup));
    };
    open(leader, {100, 100, 200, 100});
    open(docked, {299, 100, 100, 100});
    open(apart, {700, 700, 100, 100});
    Docking::RegisterLeader(&leader);
    Docking::Register(&docked);
    Docking::Register(&apart);

    platform::FakeDesktopPlace(leader.Hwnd(), {150, 120, 200, 100});
    Pump();
    EXPECT_EQ(leader.GetRect(), (Rect{150, 120, 200, 100}));
    EXPECT_EQ(docked.GetRect(), (Rect{349, 120, 100, 100}));
    EXPECT_EQ(RectOf(docked), (platform::ScreenRect{349, 120, 100, 100}));
    EXPECT_EQ(apart.GetRect(), (Rect{700, 700, 100, 100}));

    // The docked window moved by the desktop leaves the leader where it is, and nothing snaps.
    platform::FakeDesktopPlace(docked.Hwnd(), {355, 125, 100, 100});
    Pump();
    EXPECT_EQ(docked.GetRect(), (Rect{355, 125, 100, 100}));
    EXPECT_EQ(leader.GetRect(), (Rect{150, 120, 200, 100}));
}

// A framed window dimmed under a modal dialog it owns, the desktop having minimised both (the
// minimise button a window manager puts on the dialog takes its owners along).
class ModalBroughtBackTest : public DesktopPlacementTest {
protected:
    void SetUp() override {
        DesktopPlacementTest::SetUp();
        owner_.SetBounds(300, 300, 400, 300);
        ASSERT_TRUE(owner_.Create(platform::kNoWindow));
        dialog_.SetBounds(400, 350, 200, 120);
        ASSERT_TRUE(dialog_.Create(owner_.Hwnd()));
        Ticks(12);
        owner_.Disable();
        dialog_.TakeFocus();
        ASSERT_EQ(platform::GetKeyboardFocus(), dialog_.Hwnd());
    }
    void TearDown() override {
        dialog_.Destroy();
        owner_.Destroy();
        DesktopPlacementTest::TearDown();
    }
    void MinimizeBoth() {
        platform::FakeDesktopMinimize(dialog_.Hwnd());
        platform::FakeDesktopMinimize(owner_.Hwnd());
    }
    bool Minimized(const GuiWindow& w) const { return platform::IsNativeWindowMinimized(w.Hwnd()); }

    FramedWindow owner_;
    DialogWindow dialog_;
};

TEST_F(ModalBroughtBackTest, BringingTheDimmedOwnerForwardBringsTheDialogBackWithTheKeyboard) {
    const platform::ModalLoopScope modal(dialog_.Hwnd());
    struct Way {
        const char* what;
        std::function<void()> bring;
    };
    const Way ways[] = {
        // The owner restored and activated, as a taskbar does.
        {"activated",
         [&] {
             platform::RestoreNativeWindow(owner_.Hwnd());
             platform::FakeActivate(owner_.Hwnd());
         }},
        {"clicked on its body",
         [&] {
             platform::RestoreNativeWindow(owner_.Hwnd());
             Click(650, 550);
         }},
        {"clicked on its caption bar",
         [&] {
             platform::RestoreNativeWindow(owner_.Hwnd());
             Click(650, 290);
         }},
        // Still minimised: the program brings its modal window forward itself (a second start,
        // the tray).
        {"by the program", [] { EXPECT_TRUE(platform::BringModalWindowForward()); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        MinimizeBoth();
        ASSERT_NE(platform::GetKeyboardFocus(), dialog_.Hwnd());
        way.bring();
        Pump();
        EXPECT_FALSE(Minimized(owner_));
        EXPECT_FALSE(Minimized(dialog_));
        EXPECT_EQ(platform::GetKeyboardFocus(), dialog_.Hwnd());
        EXPECT_FALSE(owner_.IsEnabled());
    }
}

TEST_F(ModalBroughtBackTest, APressOnTheDimmedOwnersCaptionBarLeavesTheKeyboardWithTheDialog) {
    const platform::ModalLoopScope modal(dialog_.Hwnd());
    Click(650, 290);
    Pump();
    EXPECT_EQ(platform::GetKeyboardFocus(), dialog_.Hwnd());
    EXPECT_FALSE(owner_.IsEnabled());
}

TEST_F(ModalBroughtBackTest, WithoutAModalLoopNothingIsBroughtBack) {
    MinimizeBoth();
    EXPECT_FALSE(platform::IsModalLoopRunning());
    EXPECT_FALSE(platform::BringModalWindowForward());
    EXPECT_TRUE(Minimized(dialog_));
}

}  // namespace
