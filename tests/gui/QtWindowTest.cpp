#include <gtest/gtest.h>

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
    EXPECT_EQ(framed.Frame(0).GetRect(), (Rect{120, 301, 240, 19}));

    // A close request of the desktop reaches the window, whose default destroys it.
    const platform::WindowHandle h = dialog.Hwnd();
    platform::PostMessage(h, platform::WM_CLOSE, 0, 0);
    Spin(2);
    EXPECT_EQ(dialog.Hwnd(), platform::kNoWindow);
    EXPECT_FALSE(platform::IsNativeWindow(h));

    // The owner goes and takes the framed window with it.
    plain.Destroy();
    EXPECT_EQ(framed.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(framed.Frame(0).Hwnd(), platform::kNoWindow);
    docking.Destroy();
    Spin(2);
    EXPECT_TRUE(platform::ListNativeWindows().empty());
}

TEST_F(QtWindowTest, AWindowCanDestroyItselfWhileHandlingItsOwnEvent) {
    class SelfClosing : public GuiWindow {
    public:
        std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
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
    EXPECT_GT(platform::DoubleClickTimeMs(), 0u);
}

}  // namespace
