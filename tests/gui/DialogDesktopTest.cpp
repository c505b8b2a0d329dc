#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/ComboBox.h"
#include "gui/controls/ExpandableTextView.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/windows/DialogWindow.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Composition.h"
#include "platform/ImageEncoder.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitDesktopTest.h"
#include "tests/support/XvfbDesktop.h"

// The message dialog, the combo box and the expandable text view on a real X desktop (Xvfb,
// openbox, xcompmgr) through the Qt backend: the pointer and the keys come from xdotool, the
// screen is read back with xwd and kept as pictures in the artefacts folder.
namespace {

class DialogDesktopTest : public ToolkitDesktopTest {
protected:
    // True once the desktop shows the window mapped with its top-left corner where it was put.
    bool Shown(const GuiWindow& window) const { return ShownAt(window.Hwnd(), window.GetX(), window.GetY()); }
    // xdotool, run while the UI loop keeps pumping.
    void Xdotool(const std::string& script) { RunPumping({"sh", "-c", "xdotool " + script}); }
    static std::string Xy(std::int32_t x, std::int32_t y) {
        return std::to_string(x) + " " + std::to_string(y);
    }
    void ClickAt(std::int32_t x, std::int32_t y) { Xdotool("mousemove " + Xy(x, y) + " sleep 0.2 click 1"); }

    // Keeps the dialogs with their shadows, as the desktop shows them, as artefacts/NAME.png: the
    // part of the screen around them.
    void KeepScreenshot(const std::string& name, const std::vector<DialogWindow*>& dialogs) {
        Settle();
        Rect area;
        for (DialogWindow* d : dialogs) {
            const Rect r{d->GetX() - 40, d->GetY() - 40, d->GetWidth() + 80, d->GetHeight() + 80};
            if (area.w == 0) area = r;
            const std::int32_t x1 = std::max(area.x + area.w, r.x + r.w),
                               y1 = std::max(area.y + area.h, r.y + r.h);
            area.x = std::min(area.x, r.x);
            area.y = std::min(area.y, r.y);
            area.w = x1 - area.x;
            area.h = y1 - area.y;
        }
        KeepScreenArea(area, name + ".png");
    }
};

TEST_F(DialogDesktopTest, AMessageDialogIsAnsweredByAClickOnOkAndByEsc) {
    {
        MessageDialog dialog;
        dialog.SetWidth(360);
        ASSERT_TRUE(dialog.Open(platform::kNoWindow,
                                u"保存对播放列表 \"Evening Jazz\" 的更改吗? 关闭后更改将丢失。",
                                kMessageOkCancel));
        ASSERT_TRUE(PumpUntil([&] { return Shown(dialog); }));
        KeepScreenshot("message-dialog", {&dialog});
        PushButton& ok = *dialog.OkButton();
        ClickAt(dialog.GetX() + ok.GetX() + ok.GetWidth() / 2,
                dialog.GetY() + ok.GetY() + ok.GetHeight() / 2);
        ASSERT_TRUE(PumpUntil([&] { return dialog.Hwnd() == platform::kNoWindow; }));
        EXPECT_EQ(dialog.Result(), 1);
    }
    {
        MessageDialog dialog;
        dialog.SetWidth(360);
        ASSERT_TRUE(dialog.Open(platform::kNoWindow, u"按 Esc 关闭", kMessageOk));
        ASSERT_TRUE(
            PumpUntil([&] { return Shown(dialog) && platform::GetKeyboardFocus() == dialog.Hwnd(); }));
        Xdotool("key Return sleep 0.2");
        EXPECT_NE(dialog.Hwnd(), platform::kNoWindow) << "Enter closed the dialog";
        Xdotool("key Escape");
        ASSERT_TRUE(PumpUntil([&] { return dialog.Hwnd() == platform::kNoWindow; }));
        EXPECT_EQ(dialog.Result(), 0);
    }
}

TEST_F(DialogDesktopTest, AComboBoxOpensWithAClickAndARowIsChosenWithAClick) {
    DialogWindow window;
    window.SetBounds(200, 150, 320, 260);
    ASSERT_TRUE(window.Create(platform::kNoWindow));
    ComboBox combo;
    combo.SetBounds(20, 20, 200, 19);
    combo.Create(&window);
    combo.SetCaption(u"请选择代理类型");
    for (const char16_t* item :
         {u"不使用代理", u"使用系统代理", u"HTTP 代理", u"SOCKS4 代理", u"SOCKS5 代理"})
        combo.AddItem(item);
    ExpandableTextView view;
    view.SetBounds(20, 60, 280, 0);
    view.SetText(
        u"周杰伦, 华语流行乐男歌手、音乐人、演员、导演。2000 年发行首张个人专辑 Jay, 融合 R&B、"
        u"Hip-Hop 与中国风, 此后多次获得金曲奖最佳国语男歌手奖, 作品在华语地区广为流传。");
    view.Create(&window);
    ASSERT_TRUE(PumpUntil([&] { return Shown(window); }));

    // A click on the box opens the list below it, which takes the activation.
    ClickAt(200 + 20 + 60, 150 + 20 + 9);
    DropDownList& list = combo.DropDown();
    ASSERT_TRUE(PumpUntil([&] { return list.IsOpen() && Shown(list) && list.IsActive(); }));
    EXPECT_EQ(list.GetRect(), (Rect{220, 150 + 20 + 18, 200, 5 * 21}));
    Xdotool("mousemove " + Xy(220 + 60, 188 + 3 * 21 + 10) + " sleep 0.3");
    EXPECT_EQ(list.HoveredRow(), 3);
    KeepScreenshot("combo-drop-down", {&window, &list});

    // A click on the third row chooses it; the list closes.
    ClickAt(220 + 60, 188 + 2 * 21 + 10);
    ASSERT_TRUE(PumpUntil([&] { return !list.IsOpen(); }));
    EXPECT_EQ(combo.SelectedIndex(), 2);
    EXPECT_EQ(combo.Text(), u"HTTP 代理");

    // The expandable view grows to its full height after a click.
    ASSERT_TRUE(view.IsExpandable());
    ClickAt(200 + 20 + 100, 150 + 60 + 20);
    ASSERT_TRUE(PumpUntil([&] { return view.IsExpanded() && view.GetHeight() == view.TargetHeight(); }));
    EXPECT_GT(view.GetHeight(), 48);
    Xdotool("mousemove " + Xy(200 + 20 + 100, 150 + 60 + 30) + " sleep 0.2");
    KeepScreenshot("expandable-text-view", {&window});
    window.Destroy();
}

}  // namespace
