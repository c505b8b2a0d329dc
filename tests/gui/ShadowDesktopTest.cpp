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
#include "tests/support/SolidWindow.h"
#include "tests/support/ToolkitDesktopTest.h"
#include "tests/support/XvfbDesktop.h"

// Dialog shadows on a real X desktop (Xvfb, openbox, xcompmgr) over a white window, read from the
// screen's own memory: what the compositor drew, which is what a user sees.
namespace {

class ShadowDesktopTest : public ToolkitDesktopTest {
protected:
    bool Shown(const GuiWindow& window) const { return ShownAt(window.Hwnd(), window.GetX(), window.GetY()); }
    // What is wrong with the shadow around `rect` on the screen now; empty when it looks right.
    std::string ShadowFault(const Rect& rect) {
        XwdPicture screen;
        if (!desktop().ReadScreen(screen)) return "the screen cannot be read";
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
            Settle(5);
        }
        return fault;
    }
    void KeepScreenshot(const std::string& name, const Rect& area) { KeepScreenArea(area, name + ".png"); }
};

TEST_F(ShadowDesktopTest, AShadowIsAGreyToWhiteGradientAlsoAfterAMoveAndForADialogOpenedFromIt) {
    SolidWindow backdrop(0xFFFFFFFFu);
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
    ASSERT_TRUE(desktop().ReadScreen(screen));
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
