#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/menus/PopupMenu.h"
#include "platform/Clock.h"
#include "tests/support/TrayPlayerDesktop.h"

// A modal dialog or picker of the running player, taken off the screen by the window manager (its
// minimise button, here xdotool's windowminimize), on a real X desktop (Xvfb, openbox, xcompmgr)
// with a private session bus for the tray icon: whatever brings the player forward (the window
// manager's activation as a taskbar asks it, a click, a second start, the tray icon) brings the
// dialog back with the keyboard, so that it can be answered; a press on a dimmed window's caption
// bar leaves the keyboard with the dialog; the tray menu's exit ends the program while a picker is
// up. Every wait is a bounded hang guard stepped by what the player shows.
namespace {

class ModalRestoreDesktopTest : public TrayPlayerDesktop {
protected:
    ModalRestoreDesktopTest() : TrayPlayerDesktop({"xwd", "xlogo"}) {}
    void SetUp() override {
        TrayPlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteConfig(
            R"({"version": 4096, "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    }
    void StartWithTrayIcon() {
        player_ = StartPlayer();
        main_ = WaitForWindow("KELVARO 3");
        ASSERT_FALSE(main_.empty()) << Report(*player_);
        ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player_->Stderr();
    }
    void StartAndOpenOptions() {
        StartWithTrayIcon();
        if (HasFatalFailure()) return;
        OpenOptions();
    }
    void OpenOptions() {
        ASSERT_TRUE(OpenOptionsFromTheMainMenu(optionsX_, optionsY_));
        // The basic page.
        ClickAt(optionsX_ + 50, optionsY_ + 30 + 11);
    }

    // The X window that has the keyboard, as xdotool gives ids.
    std::string Focus() const {
        std::string out;
        if (Xdotool({"getwindowfocus"}, &out) != 0) return {};
        return out.substr(0, out.find('\n'));
    }
    bool Shown(const std::string& id) const { return WindowInfo(id).find("IsViewable") != std::string::npos; }
    // The storage location dialog (360 x 180, in the middle of the 1024 x 768 screen) from the
    // button at the bottom of the basic page; its id.
    std::string OpenStorageDialog() const {
        std::string id;
        const auto found = [&] {
            std::istringstream ids(WindowsOf(*player_));
            for (std::string w; std::getline(ids, w);) {
                if (Place(w) == std::vector<int>{kDialogX, kDialogY, 360, 180}) {
                    id = w;
                    return true;
                }
            }
            return false;
        };
        ClickAt(optionsX_ + 100 + 127, optionsY_ + 337);
        return WaitFor(found, 20000) ? id : std::string();
    }
    // The folder picker, from the dialog's custom choice; its id once it has the keyboard.
    std::string OpenPicker() const {
        ClickAt(kDialogX + 21, kDialogY + 89);
        const std::string id = WaitForWindow("查找目录");
        return !id.empty() && WaitFor([&] { return Focus() == id; }) ? id : std::string();
    }
    // The window manager minimises the window (with the ones it belongs to) while another
    // program's window has the keyboard: minimised while it has the keyboard, the window manager
    // may give the keyboard to the dimmed player, which brings the window back at once. Empty once
    // the window is gone, else what did not happen.
    std::string Minimize(const std::string& id) const {
        if (!logo_) {
            logo_ = desktop_->Start({"xlogo", "-geometry", "200x150+780+560"});
            logoId_ = WaitForWindow("xlogo");
        }
        if (logoId_.empty()) return "no xlogo";
        Xdotool({"windowactivate", logoId_});
        if (!WaitFor([&] { return Focus() == logoId_; })) return "xlogo not focused: " + Focus();
        Xdotool({"windowminimize", id});
        if (!WaitFor([&] { return !Shown(id); })) return "still shown; focus " + Focus();
        return {};
    }
    // Back on the screen with the keyboard.
    bool Back(const std::string& id) const {
        return WaitFor([&] { return Shown(id) && Focus() == id; });
    }
    // The ways of bringing the player forward that every window of it answers.
    void StartASecondPlayer() {
        auto second = StartPlayer();
        EXPECT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
    }
    void ActivateTheTrayIcon() const {
        EXPECT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
    }
    // Escape answers the window that has the keyboard: it goes, and (when named) the window below
    // it has the keyboard again.
    void EscapeCloses(const std::string& id, const std::string& thenFocus = {}) const {
        ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
        EXPECT_TRUE(WaitFor([&] { return !Shown(id) && (thenFocus.empty() || Focus() == thenFocus); }))
            << Focus();
    }
    void EndPlayer() {
        player_->Signal(SIGTERM);
        EXPECT_TRUE(player_->Wait(60000).has_value()) << player_->Stderr();
    }
    // The tray icon's context menu at (px, py), the row at rowY chosen once the menu is drawn.
    void ChooseFromTrayMenu(std::int32_t rowY) const {
        const std::int32_t px = 900, py = 700;
        PointerAt(px, py);
        ASSERT_EQ(
            bus_->CallWatcher("ContextMenu", {"int32:" + std::to_string(px), "int32:" + std::to_string(py)}),
            "boolean true");
        // Drawn above and left of the pointer, which the screen's memory shows too; the row
        // shaded once the menu has seen the pointer on it.
        ASSERT_TRUE(WaitDrawn(px - 200, py - kMenuH, 180, kMenuH - 20));
        const std::vector<std::uint32_t> row = SettledArea(px - 100, rowY - 6, 90, 12);
        PointerAt(px - 30, rowY);
        ASSERT_TRUE(WaitFor([&] { return ScreenArea(px - 100, rowY - 6, 90, 12) != row; }));
        ClickAt(px - 30, rowY);
    }
    static constexpr std::int32_t kDialogX = (1024 - 360) / 2, kDialogY = (768 - 180) / 2;
    static constexpr std::int32_t kMenuH = 7 * PopupMenu::kTextRowHeight + 4 * PopupMenu::kSeparatorHeight;
    static constexpr std::int32_t kMenuTop = 700 - kMenuH;

    std::unique_ptr<ChildProcess> player_;
    std::string main_;
    mutable std::unique_ptr<ChildProcess> logo_;
    mutable std::string logoId_;
    std::int32_t optionsX_ = 0, optionsY_ = 0;
};

TEST_F(ModalRestoreDesktopTest, AMinimisedPickerComesBackWithTheKeyboardHoweverThePlayerIsBroughtForward) {
    StartAndOpenOptions();
    if (HasFatalFailure()) return;
    const std::string dialog = OpenStorageDialog();
    ASSERT_FALSE(dialog.empty()) << WindowsOf(*player_);
    const std::string picker = OpenPicker();
    ASSERT_FALSE(picker.empty()) << Focus();

    struct Way {
        const char* what;
        std::function<void()> bring;
    };
    const Way ways[] = {
        {"the window manager's activation of the player, as a taskbar asks it",
         [&] {
             Xdotool({"windowactivate", main_});
         }},
        {"a click on the dimmed player", [&] { ClickAt(420, 120); }},
        {"a second start", [&] { StartASecondPlayer(); }},
        {"the tray icon's activation", [&] { ActivateTheTrayIcon(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_EQ(Minimize(picker), "");
        way.bring();
        EXPECT_TRUE(Back(picker)) << Focus();
    }

    // Answered: the picker goes, and the dialog below it has the keyboard. A press on the dimmed
    // options window's caption bar leaves it there: Escape still closes the dialog.
    EscapeCloses(picker, dialog);
    if (HasFailure()) return;
    ClickAt(optionsX_ + 60, optionsY_ - 10);
    EXPECT_TRUE(WaitFor([&] { return Focus() == dialog; }, 2000)) << Focus();
    EscapeCloses(dialog);
    EndPlayer();
}

// "Show desktop" (a taskbar's button, openbox's Super+D) hides every window without minimising
// it; the window manager ends it for a window activated as a taskbar asks, and leaves it for an
// application's own request made without the user's input there.
TEST_F(ModalRestoreDesktopTest, AfterShowDesktopASecondStartOrTheTrayIconBringsThePlayerOrItsPickerBack) {
    StartWithTrayIcon();
    if (HasFatalFailure()) return;
    struct Way {
        const char* what;
        std::function<void()> bring;
    };
    const Way ways[] = {
        {"a second start", [&] { StartASecondPlayer(); }},
        {"the tray icon's activation", [&] { ActivateTheTrayIcon(); }},
    };
    const auto hideAll = [&](const std::string& id) {
        ASSERT_TRUE(desktop_->ShowDesktop(true));
        ASSERT_TRUE(WaitFor([&] { return !Shown(id) && !Shown(main_); })) << Focus();
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        hideAll(main_);
        way.bring();
        EXPECT_TRUE(Back(main_)) << Focus();
    }

    OpenOptions();
    if (HasFatalFailure()) return;
    const std::string dialog = OpenStorageDialog();
    ASSERT_FALSE(dialog.empty()) << WindowsOf(*player_);
    const std::string picker = OpenPicker();
    ASSERT_FALSE(picker.empty()) << Focus();
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string("picker up, ") + way.what);
        hideAll(picker);
        way.bring();
        EXPECT_TRUE(Back(picker)) << Focus();
    }
    EscapeCloses(picker, dialog);
    if (HasFailure()) return;
    EscapeCloses(dialog);
    EndPlayer();
}

TEST_F(ModalRestoreDesktopTest, TheTrayMenusExitEndsTheProgramWhileAPickerIsUpAndSavesItsSettings) {
    StartAndOpenOptions();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(OpenStorageDialog().empty()) << WindowsOf(*player_);
    ASSERT_FALSE(OpenPicker().empty()) << Focus();
    // "退出": the last row, below four separators.
    ChooseFromTrayMenu(kMenuTop + 6 * PopupMenu::kTextRowHeight + 4 * PopupMenu::kSeparatorHeight +
                       PopupMenu::kTextRowHeight / 2);
    EXPECT_EQ(player_->Wait(60000), std::optional<int>(0)) << player_->Stderr();
    // The settings file is written out whole at the end.
    EXPECT_NE(ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG")).find("\"audio_volume\""),
              std::string::npos);
}

TEST_F(ModalRestoreDesktopTest, TheMinimisedResetQuestionComesBackWithTheTrayIconAndIsAnswered) {
    StartWithTrayIcon();
    if (HasFatalFailure()) return;
    // "重置窗体": the fifth row, below two separators; the question, its OK at (561, 397), takes
    // the keyboard.
    ChooseFromTrayMenu(kMenuTop + 4 * PopupMenu::kTextRowHeight + 2 * PopupMenu::kSeparatorHeight +
                       PopupMenu::kTextRowHeight / 2);
    std::string question;
    ASSERT_TRUE(WaitFor([&] {
        question = Focus();
        const std::vector<int> p = Place(question);
        return question != main_ && p.size() == 4 && p[0] <= 561 && 561 < p[0] + p[2] && p[1] <= 397 &&
               397 < p[1] + p[3];
    })) << Focus()
        << "\n"
        << WindowInfo(Focus()) << WindowsOf(*player_);
    ASSERT_EQ(Minimize(question), "");
    ActivateTheTrayIcon();
    EXPECT_TRUE(Back(question)) << Focus();
    EscapeCloses(question);
    EndPlayer();
}

}  // namespace
