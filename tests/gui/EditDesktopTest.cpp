#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "gui/controls/FramedEditBox.h"
#include "gui/dialogs/InputDialog.h"
#include "gui/menus/MenuWindow.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TickList.h"
#include "gui/windows/DialogWindow.h"
#include "platform/Clock.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/NativeWindowTesting.h"
#include "platform/window/VirtualKeys.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitDesktopTest.h"
#include "tests/support/XvfbDesktop.h"

// Edit boxes and the input dialog on a real X desktop (Xvfb, openbox, xcompmgr) through the Qt
// backend: keys typed with xdotool, the X clipboard read with xclip, the right-click menu chosen
// with the pointer.
namespace {

class EditDesktopTest : public ToolkitDesktopTest {
protected:
    EditDesktopTest() : ToolkitDesktopTest({"xclip", "xmodmap"}) {}

    // What a program run on the desktop prints (the UI pumping meanwhile, since it may ask this
    // process for the clipboard).
    std::string Output(std::vector<std::string> args) {
        std::string out;
        RunPumping(std::move(args), &out);
        return out;
    }
};

TEST_F(EditDesktopTest, TypedChineseLandsInABoxAndCopyAndPasteGoThroughTheXClipboard) {
    DialogWindow window;
    window.SetBounds(100, 100, 360, 100);
    FramedEditBox first, second;
    first.SetBounds(20, 20, 320, 19);
    second.SetBounds(20, 60, 320, 19);
    ASSERT_TRUE(window.Create(platform::kNoWindow));
    ASSERT_TRUE(first.Create(64, &window));
    ASSERT_TRUE(second.Create(64, &window));
    window.TakeFocus();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(window.Hwnd()); }));

    RunPumping({"xdotool", "mousemove", "200", "130", "click", "1"});
    ASSERT_TRUE(PumpUntil([&] { return first.HasFocus(); }));
    const std::u16string typed = u"Hello 中文 歌单";
    ASSERT_TRUE(desktop().GiveKeysTo(WideToUtf8(typed)));
    RunPumping({"xdotool", "type", "--delay", "150", WideToUtf8(typed)});
    PumpUntil([&] { return first.Text() == typed; });
    EXPECT_EQ(WideToUtf8(first.Text()), WideToUtf8(typed));

    // Ctrl+A, Ctrl+C: the X clipboard holds the text for other programs.
    RunPumping({"xdotool", "key", "--delay", "60", "ctrl+a", "ctrl+c"});
    EXPECT_EQ(Output({"xclip", "-o", "-selection", "clipboard"}), WideToUtf8(typed));

    // Ctrl+V into the other box.
    RunPumping({"xdotool", "mousemove", "200", "170", "click", "1"});
    ASSERT_TRUE(PumpUntil([&] { return second.HasFocus(); }));
    RunPumping({"xdotool", "key", "--delay", "60", "ctrl+v"});
    PumpUntil([&] { return second.Text() == typed; });
    EXPECT_EQ(WideToUtf8(second.Text()), WideToUtf8(typed));

    // A text another program holds on the clipboard pastes too.
    // (xclip in the foreground, so that it is ended by its process id with the test.)
    TempDir dir;
    const std::string file = dir.path() + "clip.txt";
    { std::ofstream(file) << "外部 text"; }
    std::unique_ptr<ChildProcess> owner =
        desktop().Start({"xclip", "-quiet", "-selection", "clipboard", "-i", file});
    ASSERT_TRUE(PumpUntil([&] {
        return Output({"xclip", "-o", "-selection", "clipboard"}) == "外部 text";
    }));
    RunPumping({"xdotool", "mousemove", "200", "130", "click", "1", "key", "--delay", "60", "End", "ctrl+v"});
    PumpUntil([&] { return first.Text() == typed + u"外部 text"; });
    EXPECT_EQ(WideToUtf8(first.Text()), WideToUtf8(typed + u"外部 text"));
    KeepWindowScreenshot(window.Hwnd(), "edit-boxes.png");
    window.Destroy();
}

// Chooses a row of the box's right-click menu from inside the menu's loop: once the menu is on the
// screen and holds the keyboard, the pointer clicks the row at `rowY` of it. Closes the menu
// itself should the desktop never show it.
class MenuUser : public TickListener {
public:
    MenuUser(const XvfbDesktop& desktop, std::int32_t rowY) : desktop_(desktop), rowY_(rowY) {}
    std::function<bool(platform::WindowHandle)> viewable;
    bool clicked = false;

    void Tick(bool) override {
        MenuWindow* menu = nullptr;
        for (const platform::WindowHandle h : Gui::WindowRegistry())
            if (auto* m = dynamic_cast<MenuWindow*>(Gui::WindowFromHandle(h))) menu = m;
        if (!menu || clicked) return;
        if (++ticks_ > 1000) {
            platform::PostMessage(menu->Hwnd(), platform::WM_CLOSE, 0, 0);
            return;
        }
        if (platform::GetKeyboardFocus() != menu->Hwnd() || !viewable(menu->Hwnd())) return;
        child_ = desktop_.Start({"xdotool", "mousemove", std::to_string(menu->GetX() + 30),
                                 std::to_string(menu->GetY() + rowY_), "click", "1"});
        clicked = true;
    }

private:
    const XvfbDesktop& desktop_;
    std::int32_t rowY_;
    std::unique_ptr<ChildProcess> child_;
    int ticks_ = 0;
};

TEST_F(EditDesktopTest, AfterItsRightClickMenuTheBoxOfAnOwnedWindowKeepsTheKeyboard) {
    // A tool window owned by a main window, as the music list and the navigator are owned by the
    // player: the menu's chain ends at the main window, yet typing goes on into the box. With the
    // main window disabled the tool window stands for a dialog of the modal bracket, as the input
    // dialog is.
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "the main window disabled" : "the main window enabled");
        DialogWindow main, tool;
        main.SetBounds(60, 60, 300, 80);
        tool.SetBounds(140, 200, 360, 80);
        FramedEditBox box;
        box.SetBounds(20, 30, 320, 19);
        ASSERT_TRUE(main.Create(platform::kNoWindow));
        ASSERT_TRUE(tool.Create(main.Hwnd()));
        ASSERT_TRUE(box.Create(64, &tool));
        box.SetText(u"old text");
        ASSERT_TRUE(PumpUntil([&] { return Viewable(main.Hwnd()) && Viewable(tool.Hwnd()); }));
        if (modal) main.Disable();
        RunPumping({"xdotool", "mousemove", "300", "240", "click", "1"});
        ASSERT_TRUE(PumpUntil([&] { return box.HasFocus() && platform::GetKeyboardFocus() == tool.Hwnd(); }));

        // Rows: 撤销 at 0, a separator, 剪切, 复制, 粘贴, 删除 from 30, a separator, 全选 at 123.
        MenuUser user(desktop(), 123 + 10);
        user.viewable = [this](platform::WindowHandle h) { return Viewable(h); };
        Gui::AddTickListener(&user);
        RunPumping({"xdotool", "click", "3"});
        PumpUntil([&] { return user.clicked && box.HasSelection(); });
        Gui::RemoveTickListener(&user);
        ASSERT_TRUE(user.clicked);
        EXPECT_TRUE(box.HasSelection());
        EXPECT_TRUE(PumpUntil([&] { return platform::GetKeyboardFocus() == tool.Hwnd() && box.HasFocus(); }))
            << "the keyboard is on " << platform::GetKeyboardFocus() << ", the main window is " << main.Hwnd();
        // Settled: no late activation of the main window takes the keyboard afterwards.
        Settle();
        EXPECT_EQ(platform::GetKeyboardFocus(), tool.Hwnd());
        RunPumping({"xdotool", "type", "--delay", "150", "new"});
        PumpUntil([&] { return box.Text() == u"new"; });
        EXPECT_EQ(WideToUtf8(box.Text()), "new");
        tool.Destroy();
        main.Destroy();
        Settle();
    }
}

// Plays the user of an input dialog from inside its loop: once the dialog is on the screen it
// types the text, keeps a screenshot when asked to, then presses the final key. Ends the dialog
// itself (Escape) should the desktop never deliver the keys.
class DialogUser : public TickListener {
public:
    DialogUser(const XvfbDesktop& desktop, std::u16string text, std::string finalKey, std::string screenshot)
        : desktop_(desktop), text_(std::move(text)), finalKey_(std::move(finalKey)),
          screenshot_(std::move(screenshot)) {}
    std::function<bool(platform::WindowHandle)> viewable;
    std::function<void(platform::WindowHandle, const std::string&)> keep;
    bool typedSeen = false;
    std::u16string lastText;
    int lastStep = -1;

    void Tick(bool) override {
        InputDialog* dialog = FindDialog();
        if (!dialog) return;
        if (++ticks_ > 1000) {
            lastText = dialog->Field().Text();
            lastStep = step_;
            dialog->OnWmKeyDown(platform::VK_ESCAPE, 0);
            return;
        }
        if (child_ && !child_->Wait(0).has_value()) return;
        // Keys typed before the desktop gave the dialog the focus would go nowhere: the focus is
        // awaited, and kept for a few ticks (the desktop moves it about while mapping windows).
        if (step_ == 0) {
            const bool ready = platform::GetKeyboardFocus() == dialog->Hwnd() && dialog->Field().HasFocus();
            focusedTicks_ = ready ? focusedTicks_ + 1 : 0;
        }
        if (step_ == 0 && focusedTicks_ >= 5 && viewable(dialog->Hwnd())) {
            child_ = desktop_.Start({"xdotool", "type", "--delay", "150", WideToUtf8(text_)});
            step_ = 1;
        } else if (step_ == 1 && dialog->Field().Text() == text_) {
            typedSeen = true;
            if (!screenshot_.empty()) keep(dialog->Hwnd(), screenshot_);
            child_ = desktop_.Start({"xdotool", "key", finalKey_});
            step_ = 2;
        }
    }

    // The last key has been sent whole (its release too).
    bool KeysDone() const { return !child_ || child_->Wait(0).has_value(); }

private:
    static InputDialog* FindDialog() {
        for (const platform::WindowHandle h : Gui::WindowRegistry()) {
            GuiWindow* w = Gui::WindowFromHandle(h);
            if (w && (w->Flags() & kElementDialog)) return static_cast<InputDialog*>(w);
        }
        return nullptr;
    }

    const XvfbDesktop& desktop_;
    std::u16string text_;
    std::string finalKey_;
    std::string screenshot_;
    std::unique_ptr<ChildProcess> child_;
    int step_ = 0;
    int ticks_ = 0;
    int focusedTicks_ = 0;
};

TEST_F(EditDesktopTest, AnInputDialogReturnsTheTypedTextOnEnterAndNothingOnEscape) {
    struct Case {
        std::u16string typed;
        std::string key;
        bool accepted;
        std::string screenshot;
    };
    // Letters of the keyboard only: xdotool types other characters by binding them to a spare key
    // first, and on a loaded machine such a binding can race the program's reading of the new key
    // map and lose the character. (Chinese typing has its own test above.)
    for (const Case& c : {Case{u"Mix 2026 list", "Return", true, "input-dialog.png"},
                          Case{u"abandoned", "Escape", false, ""}}) {
        SCOPED_TRACE(c.key);
        DialogUser user(desktop(), c.typed, c.key, c.screenshot);
        user.viewable = [this](platform::WindowHandle h) { return Viewable(h); };
        user.keep = [this](platform::WindowHandle h, const std::string& name) { KeepWindowScreenshot(h, name); };
        Gui::AddTickListener(&user);
        std::u16string text = u"旧名字";
        const bool accepted = RunInputDialog(text, platform::kNoWindow, u"请输入新列表的名称", 64);
        Gui::RemoveTickListener(&user);
        // The next dialog opens only once the last key's release has gone out.
        EXPECT_TRUE(PumpUntil([&] { return user.KeysDone(); }));
        EXPECT_TRUE(user.typedSeen) << WideToUtf8(user.lastText) << " step " << user.lastStep;
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(WideToUtf8(text), WideToUtf8(c.accepted ? c.typed : u"旧名字"));
    }
}

}  // namespace
