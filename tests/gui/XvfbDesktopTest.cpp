#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/windows/Docking.h"
#include "gui/windows/DockingWindow.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Composition.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/SolidWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// A real X desktop: Xvfb with a window manager (openbox) and a compositor (xcompmgr), each started
// and stopped by the test through its process id; the pointer is driven with xdotool and the
// screen read back with xwd.
namespace {

class XvfbDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RequireDesktopTools({"xdotool", "xwd", "xwininfo"})) return;
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::setenv("DISPLAY", desktop_->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(WaitForCompositor());
        ASSERT_TRUE(platform::EnsureGuiApplication());
        Gui::Start();
    }
    void TearDown() override {
        if (!desktop_) return;
        for (int i = 0; i < 5; ++i) platform::PumpMessages();
        Gui::Shutdown();
        StopGdiplus();
        platform::ShutdownGuiApplication();
        desktop_.reset();
    }

    int Run(std::vector<std::string> args, std::string* out = nullptr) { return desktop_->Run(std::move(args), out); }
    static bool WaitForCompositor() {
        for (int i = 0; i < 500; ++i) {
            if (platform::IsCompositionAvailable()) return true;
            platform::SleepMs(20);
        }
        return false;
    }

    // Runs the child while the UI loop keeps pumping and ticking (the drag happens inside it).
    void DriveWhilePumping(std::vector<std::string> args) {
        std::unique_ptr<ChildProcess> p = desktop_->Start(std::move(args));
        for (int i = 0; i < 20000; ++i) {
            platform::PumpMessages();
            Gui::Tick(false);
            if (p->Wait(0).has_value()) break;
            platform::SleepMs(1);
        }
        Settle(50);
    }
    // True once the desktop shows the window mapped with its top-left corner at (x, y).
    bool ShownAt(const GuiWindow& window, std::int32_t x, std::int32_t y) {
        const std::uint64_t id = platform::GetNativeWindowSystemId(window.Hwnd());
        std::string out;
        if (id == 0 || Run({"xwininfo", "-id", std::to_string(id)}, &out) != 0) return false;
        return out.find("IsViewable") != std::string::npos &&
               out.find("Absolute upper-left X:  " + std::to_string(x) + "\n") != std::string::npos &&
               out.find("Absolute upper-left Y:  " + std::to_string(y) + "\n") != std::string::npos;
    }
    // Pumps and ticks until `done` holds (the desktop answers in its own time), at most ~20 s.
    template <class Done>
    static bool PumpUntil(Done done) {
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            platform::PumpMessages();
            Gui::Tick(true);
            platform::SleepMs(5);
        }
        return done();
    }
    // Pumps and ticks a while so that the desktop's answers arrive.
    static void Settle(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            platform::PumpMessages();
            Gui::Tick(true);
            platform::SleepMs(5);
        }
    }

    std::unique_ptr<XvfbDesktop> desktop_;
};

std::string Xy(std::int32_t x, std::int32_t y) { return std::to_string(x) + " " + std::to_string(y); }

// An xdotool drag from (x, y) by (dx, dy) in small steps.
std::vector<std::string> DragCommand(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    std::string script = "xdotool mousemove " + Xy(x, y) + " sleep 0.2 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 8; ++step)
        script += " mousemove " + Xy(x + dx * step / 8, y + dy * step / 8) + " sleep 0.05";
    script += " sleep 0.2 mouseup 1";
    return {"sh", "-c", script};
}

TEST_F(XvfbDesktopTest, TwoDockingWindowsSnapAndMoveTogetherWhenDragged) {
    DockingWindow leader, other;
    leader.SetBounds(100, 100, 200, 80);
    other.SetBounds(500, 300, 150, 80);
    ASSERT_TRUE(leader.Create(false));
    ASSERT_TRUE(other.Create(false));
    Docking::RegisterLeader(&leader);
    Docking::Register(&other);
    // The pointer is only pressed once both windows are on the screen where they were put.
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(leader, 100, 100) && ShownAt(other, 500, 300); }));
    Settle(20);
    ASSERT_EQ(leader.OpenAnimation(), 0);

    // Dragged to 8 pixels right of the leader's visible edge, the other window snaps onto it.
    const Rect before = other.GetRect();
    const std::int32_t targetX = 297 + 8;  // the leader's visible right column is 298
    DriveWhilePumping(DragCommand(before.x + 70, before.y + 40, targetX - before.x, 100 - before.y));
    PumpUntil([&] { return other.GetRect() == Rect{297, 100, 150, 80}; });
    EXPECT_EQ(other.GetRect(), (Rect{297, 100, 150, 80}));
    ASSERT_TRUE(Docking::Touches(leader, other));

    // Dragging the leader takes the docked window along.
    DriveWhilePumping(DragCommand(150, 140, 200, 150));
    platform::ScreenRect native;
    PumpUntil([&] {
        return leader.GetRect() == Rect{300, 250, 200, 80} && other.GetRect() == Rect{497, 250, 150, 80} &&
               platform::GetNativeWindowRect(other.Hwnd(), native) && native == platform::ScreenRect{497, 250, 150, 80};
    });
    EXPECT_EQ(leader.GetRect(), (Rect{300, 250, 200, 80}));
    EXPECT_EQ(other.GetRect(), (Rect{497, 250, 150, 80}));
    ASSERT_TRUE(platform::GetNativeWindowRect(other.Hwnd(), native));
    EXPECT_EQ(native, (platform::ScreenRect{497, 250, 150, 80}));
}

TEST_F(XvfbDesktopTest, ATranslucentWindowCarriesItsPerPixelAlphaToTheDesktop) {
    SolidWindow backdrop(0xFFFFFFFFu);  // opaque white
    backdrop.SetBounds(0, 0, 400, 300);
    ASSERT_TRUE(backdrop.Create(platform::kNoWindow, false, kCreatePopup));
    SolidWindow glass(0x80FF0000u);  // red at half alpha
    glass.SetBounds(100, 100, 120, 80);
    glass.SetTopmost(true);
    ASSERT_TRUE(glass.Create(platform::kNoWindow, false, kCreatePopup | kCreateLayered));
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(backdrop, 0, 0) && ShownAt(glass, 100, 100); }));
    ASSERT_TRUE(platform::IsCompositionOn());

    // The desktop's own copy of the window (xwd of the 32-bit window): the pixels arrive
    // premultiplied with their alpha, which the compositor blends by. Until the first frame has
    // arrived the window holds whatever the server left in it, so the copy is taken again until
    // it shows a translucent pixel.
    TempDir dir;
    const std::string shot = dir.path() + "glass.xwd";
    const std::uint64_t id = platform::GetNativeWindowSystemId(glass.Hwnd());
    ASSERT_NE(id, 0u);
    XwdPicture s;
    PumpUntil([&] {
        return Run({"xwd", "-id", std::to_string(id), "-silent", "-out", shot}) == 0 && s.Load(shot) &&
               s.bitsPerPixel == 32 && s.w == 120 && (s.At(60, 40) >> 24) != 0xFF;
    });
    ASSERT_EQ(s.bitsPerPixel, 32);
    ASSERT_EQ(s.depth, 32);
    ASSERT_EQ(s.w, 120);
    EXPECT_NEAR(static_cast<int>(s.At(60, 40) >> 24), 0x80, 1);
    EXPECT_NEAR(static_cast<int>((s.At(60, 40) >> 16) & 0xFF), 0x80, 1);
    EXPECT_EQ(s.At(60, 40) & 0xFFFF, 0u);

    // The root shows the backdrop beside it.
    const std::string root = dir.path() + "root.xwd";
    XwdPicture r;
    PumpUntil([&] {
        return Run({"xwd", "-root", "-silent", "-out", root}) == 0 && r.Load(root) && (r.At(50, 50) & 0xFFFFFF) == 0xFFFFFF;
    });
    EXPECT_EQ(r.At(50, 50) & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace
