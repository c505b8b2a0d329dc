#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/AppMessages.h"
#include "gui/menus/MenuWindow.h"
#include "gui/menus/PopupMenu.h"
#include "gui/menus/TrackPopupMenu.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Composition.h"
#include "platform/Cursor.h"
#include "platform/ImageEncoder.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SolidWindow.h"
#include "tests/support/ToolkitDesktopTest.h"
#include "tests/support/XvfbDesktop.h"

// Popup menus on a real X desktop (Xvfb, openbox, xcompmgr, the Qt backend): a window whose right
// click runs TrackPopupMenu, driven with xdotool. The menu runs its own modal loop, so the steps
// of the pointer and the keyboard are taken by a tick listener, each once the desktop shows what
// the step needs.
namespace {

struct Command {
    std::uintptr_t kind;
    std::intptr_t id;
    bool operator==(const Command&) const = default;
};

// A white window that opens its menu at the pointer on a right click, reporting to itself.
class Opener : public SolidWindow {
public:
    Opener() : SolidWindow(0xFFF0F0F0u) {}
    void WindowRButtonUp() override {
        std::int32_t x = 0, y = 0;
        platform::GetCursorPosition(x, y);
        results.push_back(TrackPopupMenu(*menu, x, y, Hwnd(), Hwnd()));
    }

    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == WM_APP_COMMAND) commands.push_back({wParam, lParam});
        if (msg == platform::WM_LBUTTONDOWN) ++presses;
        return GuiWindow::HandleMessage(msg, wParam, lParam);
    }

    const PopupMenu* menu = nullptr;
    std::vector<std::int32_t> results;
    std::vector<Command> commands;
    int presses = 0;
};

// The menu windows open now: the top one, or the submenu of depth 1.
MenuWindow* OpenMenu(bool submenu) {
    for (platform::WindowHandle h : Gui::WindowRegistry()) {
        auto* menu = dynamic_cast<MenuWindow*>(Gui::WindowFromHandle(h));
        if (menu && (menu->ParentMenu() != nullptr) == submenu) return menu;
    }
    return nullptr;
}

// Steps run from the toolkit's tick: each waits until its condition holds (checked on every
// tick), then starts its command and lets it finish before the next step is looked at.
class Script : public TickListener {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<std::vector<std::string>()> command;
    };
    Script(const XvfbDesktop& desktop, std::vector<Step> steps)
        : desktop_(desktop), steps_(std::move(steps)) {
        Gui::AddTickListener(this);
    }
    ~Script() { Gui::RemoveTickListener(this); }
    void Tick(bool) override {
        // A hang guard: a menu still open after 20 s is closed, and the test fails on its result.
        if (++ticks_ > 500)
            if (MenuWindow* menu = OpenMenu(false))
                platform::PostMessage(menu->Hwnd(), platform::WM_CLOSE, 0, 0);
        if (running_ && !running_->Wait(0).has_value()) return;
        running_.reset();
        if (next_ < steps_.size() && steps_[next_].ready()) {
            std::vector<std::string> command = steps_[next_].command();
            ++next_;
            if (!command.empty()) running_ = desktop_.Start(std::move(command));
        }
    }
    bool Done() const { return next_ == steps_.size() && !running_; }
    // Whether the first step's condition held and its command started.
    bool Started() const { return next_ > 0; }

private:
    const XvfbDesktop& desktop_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    std::unique_ptr<ChildProcess> running_;
};

std::string Xy(std::int32_t x, std::int32_t y) { return std::to_string(x) + " " + std::to_string(y); }

std::vector<std::string> Xdotool(const std::string& args) { return {"sh", "-c", "xdotool " + args}; }

class MenuDesktopTest : public ToolkitDesktopTest {
protected:
    void SetUp() override {
        ToolkitDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sub_ = PopupMenu(7);
        for (const char16_t* text : {u"按标题", u"按歌手"}) {
            MenuItem item;
            item.text = text;
            item.id = 71 + sub_.Size();
            AppendMenuItem(sub_, item);
        }
        // Rows: 0 "打开" (1), 21 "播放" (2), 42 disabled (3), 63 separator, 72 "排序方式" with the
        // submenu, 93 "退出" (5).
        const char16_t* texts[] = {u"打开", u"播放", u"重命名", u"", u"排序方式", u"退出"};
        for (int i = 0; i < 6; ++i) {
            MenuItem item;
            item.text = texts[i];
            item.id = i + 1;
            item.enabled = i != 2;
            if (i == 4) item.submenu = &sub_;
            AppendMenuItem(menu_, item);
        }
        opener_.menu = &menu_;
        opener_.SetBounds(100, 100, 500, 300);
        ASSERT_TRUE(opener_.Create(platform::kNoWindow, false, kCreatePopup));
        ASSERT_TRUE(PumpUntil([&] { return ShownAt(opener_.Hwnd(), 100, 100); }));
    }
    void TearDown() override {
        opener_.Destroy();
        ToolkitDesktopTest::TearDown();
    }
    // The menu is on the screen where it says and holds the keyboard: keys typed now reach it.
    bool Ready(const MenuWindow* menu) {
        return menu && menu->Hwnd() != platform::kNoWindow && platform::GetKeyboardFocus() == menu->Hwnd() &&
               ShownAt(menu->Hwnd(), menu->GetX(), menu->GetY()) && ServerFocusOn(menu->Hwnd());
    }
    // Whether the X server itself gives the keyboard to the window: this process learns of its
    // focus requests before the server has made them, and keys sent in between go elsewhere.
    bool ServerFocusOn(platform::WindowHandle window) {
        std::string out;
        if (desktop().Run({"xdotool", "getwindowfocus"}, &out) != 0) return false;
        return std::strtoull(out.c_str(), nullptr, 10) == platform::GetNativeWindowSystemId(window);
    }
    // Right-clicks the opener at (x, y), then runs the steps inside the menu's loop; true once the
    // menu has returned and every step ran.
    // With `expected`, a menu that answered otherwise after the script ran is opened once more
    // too: the window manager may activate the clicked opener after the menu was ready and take
    // the keys the script sends (a menu never answering `expected` still fails after three tries).
    bool RightClickAndRun(std::int32_t x, std::int32_t y, std::vector<Script::Step> steps,
                          std::optional<int> expected = std::nullopt) {
        // The opener is active first: the window manager's own activation of a clicked window
        // arrives in its own time, and arriving after the menu's it would close the menu.
        // A menu that the window manager's focus on the click closed again before it was ready
        // (nothing of the script ran) is opened once more; its empty answer is not counted.
        for (int attempt = 0; attempt < 3; ++attempt) {
            platform::SetKeyboardFocus(opener_.Hwnd());
            if (!PumpUntil([&] { return platform::GetKeyboardFocus() == opener_.Hwnd(); })) return false;
            const std::size_t before = opener_.results.size();
            Script script(desktop(), steps);
            std::unique_ptr<ChildProcess> click =
                desktop().Start(Xdotool("mousemove " + Xy(x, y) + " click 3"));
            if (!PumpUntil(
                    [&] { return opener_.results.size() > before && (script.Done() || !script.Started()); }))
                return false;
            if (script.Started()) {
                if (!PumpUntil([&] { return script.Done(); })) return false;
                if (!expected || opener_.results.back() == *expected || attempt == 2) return true;
                if (click) click->Wait(5000);
                opener_.results.resize(before);
                continue;
            }
            if (click) click->Wait(5000);
            opener_.results.resize(before);
        }
        return false;
    }

    PopupMenu menu_;
    PopupMenu sub_;
    Opener opener_;
};

TEST_F(MenuDesktopTest, TheArrowKeysAndEnterChooseEscapeAndAClickOutsideGiveNothing) {
    // Down, Down: "打开", then "播放".
    ASSERT_TRUE(RightClickAndRun(
        150, 150,
        {{[&] { return Ready(OpenMenu(false)); }, [] { return Xdotool("key Down Down Return"); }}}, 2));
    EXPECT_EQ(opener_.results.back(), 2);
    PumpUntil([&] { return !opener_.commands.empty(); });
    EXPECT_EQ(opener_.commands, (std::vector<Command>{{0, 2}}));

    ASSERT_TRUE(RightClickAndRun(
        160, 160, {{[&] { return Ready(OpenMenu(false)); }, [] { return Xdotool("key Down Escape"); }}}));
    EXPECT_EQ(opener_.results.back(), -1);

    // A click on the opener beside the menu activates the opener: the menu closes.
    ASSERT_TRUE(RightClickAndRun(
        170, 170,
        {{[&] { return Ready(OpenMenu(false)); }, [] { return Xdotool("mousemove 500 350 click 1"); }}}));
    EXPECT_EQ(opener_.results.back(), -1);
    platform::SleepMs(100);
    for (int i = 0; i < 20; ++i) platform::PumpMessages();
    EXPECT_EQ(opener_.commands.size(), 1u);
}

TEST_F(MenuDesktopTest, ASubmenuOpensOnHoverAndItsChoiceReachesTheOpener) {
    XwdPicture picture;
    bool kept = false;
    // Once the submenu is on the screen, the screen is kept and the pointer chooses "按歌手" in it.
    const auto submenuShown = [&] {
        const MenuWindow* child = OpenMenu(true);
        if (!child || !ShownAt(child->Hwnd(), child->GetX(), child->GetY())) return false;
        Settle();  // the compositor draws it in its own time
        kept = desktop().ReadScreen(picture);
        return true;
    };
    ASSERT_TRUE(RightClickAndRun(
        150, 150,
        {{[&] { return Ready(OpenMenu(false)); },
          [&] {
              const MenuWindow* menu = OpenMenu(false);
              return Xdotool("mousemove " + Xy(menu->GetX() + 30, menu->GetY() + menu->RowY(4) + 10));
          }},
         {submenuShown, [&] {
              const MenuWindow* child = OpenMenu(true);
              return Xdotool("mousemove " + Xy(child->GetX() + 20, child->GetY() + 30) + " click 1");
          }}}));
    EXPECT_EQ(opener_.results.back(), -1);
    PumpUntil([&] { return !opener_.commands.empty(); });
    EXPECT_EQ(opener_.commands, (std::vector<Command>{{7, 72}}));
    EXPECT_EQ(OpenMenu(false), nullptr);

    // The open menu with its submenu, as the desktop showed it, kept as an artefact of the build.
    ASSERT_TRUE(kept);
    KeepPicturePart(picture, {100, 100, 460, 260}, "menu-desktop.png");
}

// The menu's shadows are drawn on the desktop, not windows of it: mapped after the menu, they
// leave it the keyboard (its keys still choose), and a click on one, over the opener, is a click
// on the opener: the menu closes.
TEST_F(MenuDesktopTest, TheMenusShadowsTakeNeitherTheKeyboardNorAClick) {
    // Whether the desktop's keyboard went to a shadow of the open menu at any point.
    bool shadowFocused = false;
    const auto shadowsShown = [&] {
        MenuWindow* menu = OpenMenu(false);
        if (!Ready(menu)) return false;
        for (std::int32_t side = 0; side < 4; ++side)
            if (!Viewable(menu->Shadow(side).Hwnd())) return false;
        for (std::int32_t side = 0; side < 4; ++side)
            shadowFocused |= ServerFocusOn(menu->Shadow(side).Hwnd());
        return true;
    };
    ASSERT_TRUE(RightClickAndRun(150, 150, {{shadowsShown, [] { return Xdotool("key Down Down Return"); }}}, 2));
    EXPECT_EQ(opener_.results.back(), 2);
    EXPECT_FALSE(shadowFocused);

    const int before = opener_.presses;
    ASSERT_TRUE(RightClickAndRun(
        160, 160,
        {{shadowsShown, [&] {
              const MenuWindow* menu = OpenMenu(false);
              return Xdotool("mousemove " + Xy(menu->GetX() + menu->GetWidth() + 10, menu->GetY() + 30) + " click 1");
          }}}));
    EXPECT_EQ(opener_.results.back(), -1);
    EXPECT_GT(opener_.presses, before) << "the click on the shadow did not reach the opener";
    EXPECT_FALSE(shadowFocused);
}

// The window manager minimises the opener (its button, a key, a taskbar) while its menu is open:
// the menu goes with it, nothing chosen, rather than stay alone on the desktop with the keyboard.
TEST_F(MenuDesktopTest, TheMenuClosesWhenTheWindowManagerMinimisesTheOpener) {
    const std::string opener = std::to_string(platform::GetNativeWindowSystemId(opener_.Hwnd()));
    ASSERT_TRUE(RightClickAndRun(
        150, 150,
        {{[&] { return Ready(OpenMenu(false)); }, [&] { return Xdotool("windowminimize " + opener); }}}));
    EXPECT_EQ(opener_.results.back(), -1);
    EXPECT_EQ(OpenMenu(false), nullptr);
    EXPECT_TRUE(platform::IsNativeWindowMinimized(opener_.Hwnd()));
    EXPECT_TRUE(opener_.commands.empty());
}

}  // namespace
