#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/MessageDialog.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/windows/DialogWindow.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Composition.h"
#include "platform/ImageEncoder.h"
#include "platform/window/NativeWindow.h"
#include "tests/gui/ShadowProfile.h"
#include "tests/support/XvfbDesktop.h"

// Dialog shadows on a real X desktop (Xvfb, openbox, xcompmgr) over a white window, read from the
// screen's own memory: what the compositor drew, which is what a user sees.
namespace {

class WhiteWindow : public GuiWindow {
public:
    void Paint() override {
        dirty_ = false;
        if (Hwnd() == platform::kNoWindow) return;
        Canvas& b = BackBuffer(true);
        b.Fill(0xFFFFFFFFu);
        PresentBlt(b, *this, 0, 0, GetWidth(), GetHeight());
    }
};

class ShadowDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string tool = XvfbDesktop::MissingTool({"xwininfo"}); !tool.empty())
            GTEST_SKIP() << tool << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::setenv("DISPLAY", desktop_->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(PumpUntil([] { return platform::IsCompositionAvailable(); }, false));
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

    // Pumps and ticks until `done` holds (the desktop answers in its own time), at most ~20 s.
    template <class Done>
    static bool PumpUntil(Done done, bool pump = true) {
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            if (pump) {
                platform::PumpMessages();
                Gui::Tick(false);
            }
            platform::SleepMs(5);
        }
        return done();
    }
    bool Shown(const GuiWindow& window) {
        const std::uint64_t id = platform::GetNativeWindowSystemId(window.Hwnd());
        std::string out;
        if (id == 0 || desktop_->Run({"xwininfo", "-id", std::to_string(id)}, &out) != 0) return false;
        return out.find("IsViewable") != std::string::npos &&
               out.find("Absolute upper-left X:  " + std::to_string(window.GetX()) + "\n") !=
                   std::string::npos &&
               out.find("Absolute upper-left Y:  " + std::to_string(window.GetY()) + "\n") !=
                   std::string::npos;
    }
    // What is wrong with the shadow around `rect` on the screen now; empty when it looks right.
    std::string ShadowFault(const Rect& rect) {
        XwdPicture screen;
        if (!desktop_->ReadScreen(screen)) return "the screen cannot be read";
        return CheckShadowProfile(
            [&](std::int32_t x, std::int32_t y) {
                return x >= 0 && y >= 0 && x < screen.w && y < screen.h ? screen.At(x, y) : 0u;
            },
            rect);
    }
    // Waits until the dialog's shadow looks right on the screen (the animation and the compositor
    // take their time); the fault seen last when it never does.
    std::string WaitForShadow(DialogWindow& dialog) {
        std::string fault;
        PumpUntil([&] {
            return dialog.Depth() == DialogWindow::kActiveDepth ||
                   dialog.Depth() == DialogWindow::kInactiveDepth;
        });
        for (int i = 0; i < 200 && !(fault = ShadowFault(dialog.GetRect())).empty(); ++i) {
            for (int k = 0; k < 5; ++k) {
                platform::PumpMessages();
                Gui::Tick(false);
                platform::SleepMs(5);
            }
        }
        return fault;
    }
    void KeepScreenshot(const std::string& name, const Rect& area) {
        XwdPicture screen;
        ASSERT_TRUE(desktop_->ReadScreen(screen));
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = area.y; y < area.y + area.h; ++y)
            for (std::int32_t x = area.x; x < area.x + area.w; ++x)
                pixels.push_back(screen.At(x, y) | 0xFF000000u);
        const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(platform::WritePngFile(folder + "/" + name + ".png", pixels.data(), area.w, area.h));
    }

    std::unique_ptr<XvfbDesktop> desktop_;
};

TEST_F(ShadowDesktopTest, AShadowIsAGreyToWhiteGradientAlsoAfterAMoveAndForADialogOpenedFromIt) {
    WhiteWindow backdrop;
    backdrop.SetBounds(0, 0, 1024, 768);
    ASSERT_TRUE(backdrop.Create(platform::kNoWindow, false, kCreatePopup));
    DialogWindow dialog;
    dialog.SetBounds(60, 60, 300, 160);
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    ASSERT_TRUE(PumpUntil([&] { return Shown(backdrop) && Shown(dialog); }));
    EXPECT_EQ(WaitForShadow(dialog), "");

    // Moved and made larger, the shadow follows; where it stood is white again.
    const Rect before = dialog.GetRect();
    dialog.SetBounds(90, 110, 340, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(dialog); }));
    EXPECT_EQ(WaitForShadow(dialog), "");
    XwdPicture screen;
    ASSERT_TRUE(desktop_->ReadScreen(screen));
    EXPECT_EQ(screen.At(before.x - 5, before.y + 20) & 0xFFFFFFu, 0xFFFFFFu);
    KeepScreenshot("dialog-shadow", Rect{0, 0, 520, 400});

    // A message dialog opened from the dialog has its own shadow, the dialog keeps its own.
    MessageDialog message;
    message.SetWidth(360);
    ASSERT_TRUE(message.Open(dialog.Hwnd(), u"阴影应为柔和的灰色渐变。", kMessageOk));
    ASSERT_TRUE(PumpUntil([&] { return Shown(message); }));
    EXPECT_EQ(WaitForShadow(message), "");
    EXPECT_EQ(ShadowFault(dialog.GetRect()), "");
    const Rect m = message.GetRect();
    KeepScreenshot("message-dialog-shadow", Rect{m.x - 40, m.y - 40, m.w + 80, m.h + 80});
    message.Destroy();
    dialog.Destroy();
}

}  // namespace
