/*
 * Runs the toolkit's windows through Qt's event path and checks that the toolkit's state and the
 * desktop's agree. Geometry, closing and destruction are compared through the platform functions,
 * with Spin pumping messages and ticking the toolkit in between, because posted work is handled
 * only when messages are pumped. Click timing is tested with hand-made Qt events and a replaced
 * clock, which lets the time of an event and the time of its handling differ.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <string>
#include <vector>

#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/windows/DialogWindow.h"
#include "gui/windows/DockingWindow.h"
#include "gui/windows/FramedWindow.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/OffscreenGui.h"

namespace {

// Real desktop windows on Qt's offscreen platform (the test environment sets it).
class QtWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureOffscreenGuiApplication());
        Gui::Start();
    }
    void TearDown() override {
        // Pending messages are pumped while the toolkit still runs, and the application goes last
        // because the toolkit was started on top of it.
        for (int i = 0; i < 5; ++i) platform::PumpMessages();
        Gui::Shutdown();
        StopGdiplus();
        platform::ShutdownGuiApplication();
    }
    static void Spin(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            platform::PumpMessages();
            Gui::Tick(true);
        }
    }
};

TEST_F(QtWindowTest, WindowsOfEveryKindAreCreatedShownMovedPresentedAndDestroyed) {
    GuiWindow plain;
    plain.SetBounds(50, 60, 200, 120);
    ASSERT_TRUE(plain.Create(platform::kNoWindow, true, kCreatePopup));
    DockingWindow docking;
    docking.SetBounds(300, 60, 200, 80);
    ASSERT_TRUE(docking.Create(false));
    FramedWindow framed;
    framed.SetBounds(100, 300, 240, 160);
    framed.SetCaptionButtons(kCaptionClose | kCaptionPin);
    ASSERT_TRUE(framed.Create(plain.Hwnd()));
    DialogWindow dialog;
    dialog.SetBounds(500, 300, 200, 100);
    ASSERT_TRUE(dialog.Create(plain.Hwnd()));
    Spin(20);
    EXPECT_TRUE(platform::IsNativeWindowVisible(plain.Hwnd()));
    EXPECT_EQ(docking.OpenAnimation(), 0);

    plain.SetBounds(70, 80, 220, 130);
    platform::ScreenRect r;
    ASSERT_TRUE(platform::GetNativeWindowRect(plain.Hwnd(), r));
    EXPECT_EQ(r, (platform::ScreenRect{70, 80, 220, 130}));
    Spin(3);
    EXPECT_EQ(plain.GetRect(), (Rect{70, 80, 220, 130}));
    framed.Move(120, 320);
    Spin(3);
    // The caption strip follows the move: it is 19 high and ends where the window begins, so 320 -
    // 19 = 301.
    EXPECT_EQ(framed.Frame(0).GetRect(), (Rect{120, 301, 240, 19}));

    // A close request of the desktop reaches the window, whose default destroys it.
    const platform::WindowHandle h = dialog.Hwnd();
    // Posted, not sent, so the window is closed only when Spin pumps the message.
    platform::PostMessage(h, platform::WM_CLOSE, 0, 0);
    Spin(2);
    EXPECT_EQ(dialog.Hwnd(), platform::kNoWindow);
    EXPECT_FALSE(platform::IsNativeWindow(h));

    // The owner goes and takes the framed window with it.
    plain.Destroy();
    EXPECT_EQ(framed.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(framed.Frame(0).Hwnd(), platform::kNoWindow);
    // The docking window was given no owner, so it needs its own Destroy before the list can be
    // empty.
    docking.Destroy();
    Spin(2);
    EXPECT_TRUE(platform::ListNativeWindows().empty());
}

// Two presses are a double click by the desktop's times of the events, not by when this process
// got to them: on a busy machine the second may be handled long after the user made it.
TEST_F(QtWindowTest, ADoubleClickIsTimedByTheDesktopsTimesOfThePressesHoweverLateTheyAreHandled) {
    class Clicks : public GuiWindow {
    public:
        std::vector<std::string> log;
        void WindowLButtonDown() override { log.push_back("down"); }
        bool WindowDoubleClick() override {
            log.push_back("double");
            return true;
        }
    } w;
    w.SetBounds(20, 30, 100, 80);
    ASSERT_TRUE(w.Create(platform::kNoWindow, true, kCreatePopup));
    Spin(3);
    QWindow* native = nullptr;
    // The Qt window is found by being visible at exactly the bounds set above, so no other open
    // window may share them.
    for (QWindow* candidate : QGuiApplication::allWindows()) {
        if (candidate->isVisible() && candidate->geometry() == QRect(20, 30, 100, 80)) native = candidate;
    }
    ASSERT_NE(native, nullptr);

    std::uint64_t now = 100000;
    // The clock reads now by reference, so it must be put back before now goes out of scope.
    platform::SetClockForTesting([&now] { return now; });
    // Without this a press from an earlier test could pair with the first one here.
    Gui::ResetLastClickForTesting();
    const std::uint64_t interval = platform::DoubleClickTimeMs();
    const auto click = [native](std::uint64_t at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The global point is the local one plus the window's corner: 20 + 40 and 30 + 40.
            QMouseEvent e(type, QPointF(40, 40), QPointF(60, 70), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            e.setTimestamp(at);
            // sendEvent delivers at once, so the handler runs at the current value of now.
            QCoreApplication::sendEvent(native, &e);
        }
    };
    click(5000);
    // With an interval of 400, say, the presses are stamped 5000 and 5200 while the clock moves on
    // by 4000: a double click by the stamps, not by the clock.
    now += 10 * interval;  // handled late
    click(5000 + interval / 2);
    // Made too far apart, though handled at once.
    click(20000);
    // The clock stands still between these two, yet their stamps are one past the interval, so
    // both count as single presses.
    click(20000 + interval + 1);
    platform::SetClockForTesting({});
    EXPECT_EQ(w.log, (std::vector<std::string>{"down", "double", "down", "down"}));
}

TEST_F(QtWindowTest, AWindowCanDestroyItselfWhileHandlingItsOwnEvent) {
    class SelfClosing : public GuiWindow {
    public:
        std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
            // The window starts at x 0, so a move reported there is only passed on, and the test's
            // Move(40, 40) is what triggers the destruction.
            if (msg == platform::WM_MOVE && GetX() != 0) {
                const std::intptr_t r = GuiWindow::HandleMessage(msg, wParam, lParam);
                Destroy();
                return r;
            }
            return GuiWindow::HandleMessage(msg, wParam, lParam);
        }
    } w;
    w.SetBounds(0, 0, 100, 100);
    ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup | kCreateLayered));
    Spin(3);
    w.Move(40, 40);
    EXPECT_EQ(w.Hwnd(), platform::kNoWindow);
    Spin(3);
    EXPECT_TRUE(platform::ListNativeWindows().empty());
}

TEST_F(QtWindowTest, TheOffscreenDesktopDoesNotCompose) {
    EXPECT_FALSE(platform::IsCompositionOn());
    // The double click test derives its times from this interval; at 0 its late handling would be
    // no delay at all.
    EXPECT_GT(platform::DoubleClickTimeMs(), 0u);
}

}  // namespace
