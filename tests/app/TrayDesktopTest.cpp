#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/quickswitch/QuickSwitchPopup.h"
#include "gui/menus/PopupMenu.h"
#include "platform/Clock.h"
#include "tests/support/TrayPlayerDesktop.h"
#include "tests/support/WavWriter.h"

// The running player's tray icon and quick switch popup on a real X desktop (Xvfb, openbox,
// xcompmgr) with a private session bus and the tests' own StatusNotifierWatcher: the icon's tip
// follows the playing track, activating it minimises and restores the player, its context menu
// pauses, plays, quits and resets the windows' places; the quick switch button's popup toggles
// the lyric panel. What plays is
// read from the ALSA file device. Every wait is a bounded hang guard stepped by what the player does.
namespace {

// 30 s of stereo 16-bit PCM at 48 kHz, every sample 1000, with an ID3v1 tag after the RIFF data
// naming artist A and title T (and an album: a tag of one-letter fields alone counts as empty).
std::string TaggedWav() {
    const auto field = [](const std::string& text, std::size_t size) {
        return text + std::string(size - text.size(), '\0');
    };
    const std::string tag =
        "TAG" + field("T", 30) + field("A", 30) + field("Tones", 30) + field("", 4) + field("", 30) + "\xFF";
    return MakeConstantWav(1000) + tag;
}

// What the device receives of the file at volume 1.0, and of nothing playing.
const std::string kA = "1000", kSilence = "0";

class TrayDesktopTest : public TrayPlayerDesktop {
protected:
    TrayDesktopTest() : TrayPlayerDesktop({"xwd"}) {}
    void SetUp() override {
        TrayPlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        wav_ = dir_.Write("tagged.wav", TaggedWav());
        // Volume 1.0, so that the device receives the file's own values; the music list and the
        // lyric panel stay closed.
        WriteConfig(
            R"({"version": 4096, "audio_volume": 1.0, "layout": {"00v": false, "04v": false, "01v": false, "02v": false}})");
        UseFileDevice();
    }

    // The program's windows on the desktop now, one id a line.
    std::string VisibleWindows() {
        std::string out;
        Xdotool({"search", "--onlyvisible", "--class", "kelvaro"}, &out);
        return out;
    }
    // "x,y" of the visible window of that title, or empty.
    std::string PositionOf(const std::string& title) {
        std::string out;
        Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$", "getwindowgeometry"}, &out);
        const std::size_t at = out.find("Position: ");
        if (at == std::string::npos) return {};
        const std::size_t from = at + 10;
        return out.substr(from, out.find(' ', from) - from);
    }

    // Chooses the row of the icon's context menu opened at (px, py): the menu given time to show
    // and take the pointer, the pointer resting on the row (where `resting` runs) before the click.
    void ChooseFromContextMenu(std::int32_t px, std::int32_t py, std::int32_t rowY,
                               const std::function<void()>& resting = {}) {
        PointerAt(px, py);
        ASSERT_EQ(
            bus_->CallWatcher("ContextMenu", {"int32:" + std::to_string(px), "int32:" + std::to_string(py)}),
            "boolean true");
        platform::SleepMs(300);
        PointerAt(px - 30, rowY);
        platform::SleepMs(200);
        if (resting) resting();
        ClickAt(px - 30, rowY);
    }

    std::string wav_;
};

TEST_F(TrayDesktopTest,
       TheIconsTipFollowsTheTrackItsActivationMinimisesAndRestoresAndItsMenuPausesPlaysAndQuits) {
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player->Stderr();
    EXPECT_EQ(bus_->ToolTip(), "KELVARO 3");

    // A second start hands the tagged file over; the first plays it, and the tip names it.
    auto second = StartPlayer({wav_});
    EXPECT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_) << player->Stderr();
    EXPECT_TRUE(WaitFor([&] { return bus_->ToolTip() == "A - T"; })) << bus_->ToolTip();

    // Activation (a left click in a host) minimises the player, and once more restores it.
    ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
    EXPECT_EQ(WaitForWindow("KELVARO 3", false), "gone");
    ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
    EXPECT_FALSE(WaitForWindow("KELVARO 3").empty());
    KeepScreenArea(338 - 20, 98 - 20, 304 + 40, 68 + 40, "tray-restored-player.png");

    // The context menu opens with its bottom-right corner at the pointer: seven rows of 21 px and
    // four separators of 9 px, "播放 / 暂停" at the top.
    const std::int32_t px = 900, py = 700;
    const std::int32_t menuH = 7 * PopupMenu::kTextRowHeight + 4 * PopupMenu::kSeparatorHeight;
    const std::int32_t firstRowY = py - menuH + PopupMenu::kTextRowHeight / 2;
    const auto choose = [&](std::int32_t rowY, const std::string& shot) {
        ChooseFromContextMenu(px, py, rowY, [&] {
            if (!shot.empty()) KeepScreenArea(px - 260, py - menuH - 20, 280, menuH + 40, shot);
        });
    };
    choose(firstRowY, "tray-menu.png");  // pause
    ASSERT_TRUE(WaitHeard(kSilence)) << LastHeard(raw_);
    // Opened once more, the menu's first row plays again: the restored player, which keeps the
    // keyboard, leaves it to the menu.
    choose(firstRowY, "");
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_) << player->Stderr();
    // Its last row, below three separators more, ends the program.
    choose(firstRowY + 6 * PopupMenu::kTextRowHeight + 4 * PopupMenu::kSeparatorHeight, "");
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

TEST_F(TrayDesktopTest, TheMenusResetPutsEveryWindowBackWhereItFirstStood) {
    // The player and the music list stand elsewhere; the other panels are closed.
    dir_.Write("data/KELVARO/SYSTEM/CONFIG",
               R"({"version": 4096, "player": {"x": 100, "y": 560, "w": 304, "h": 68},)"
               R"( "layout": {"00v": false, "02v": false, "04v": false,)"
               R"( "01v": true, "01x": 520, "01y": 420, "01w": 420, "01h": 280}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_TRUE(WaitFor([&] { return PositionOf("KELVARO 3") == "100,560"; })) << PositionOf("KELVARO 3");
    ASSERT_TRUE(WaitFor([&] { return PositionOf("音乐列表") == "520,420"; })) << PositionOf("音乐列表");
    ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player->Stderr();

    // "重置窗体": the fifth row, below two separators; the question's OK stands at (561, 397).
    const std::int32_t px = 900, py = 700;
    const std::int32_t menuH = 7 * PopupMenu::kTextRowHeight + 4 * PopupMenu::kSeparatorHeight;
    const std::int32_t rowY = py - menuH + 4 * PopupMenu::kTextRowHeight + 2 * PopupMenu::kSeparatorHeight +
                              PopupMenu::kTextRowHeight / 2;
    ChooseFromContextMenu(px, py, rowY);
    ASSERT_TRUE(WaitDrawn(527, 389, 60, 16)) << player->Stderr();
    platform::SleepMs(300);
    ClickAt(561, 397);

    // The player, the music list and the panels that the first layout opens stand at their
    // first places.
    EXPECT_TRUE(WaitFor([&] { return PositionOf("KELVARO 3") == "338,98"; })) << PositionOf("KELVARO 3");
    EXPECT_TRUE(WaitFor([&] { return PositionOf("音乐列表") == "641,117"; })) << PositionOf("音乐列表");
    EXPECT_TRUE(WaitFor([&] { return PositionOf("音乐导航") == "39,117"; })) << PositionOf("音乐导航");
    platform::SleepMs(500);
    KeepScreenArea(0, 0, 1024, 768, "tray-reset.png");
    player->Signal(SIGTERM);
    EXPECT_TRUE(player->Wait(60000).has_value()) << player->Stderr();
}

TEST_F(TrayDesktopTest, TheQuickSwitchButtonsPopupTogglesTheLyricPanel) {
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    // The button at (w - 23, h - 21) of the 304 x 68 bar at (338, 98), shown on hover; the popup
    // opens centred on the pointer, the lyric panel's cell second in its top row (icon at (24, 4)).
    const std::int32_t bx = 338 + 304 - 23 + 8, by = 98 + 68 - 21 + 8;
    const std::int32_t cx = bx - 42 + 24 + 8, cy = by - 33 + 4 + 8;
    PointerAt(bx - 40, by);
    ClickAt(bx, by);
    ASSERT_FALSE(WaitForWindow(kQuickSwitchTitle).empty()) << Report(*player);
    PointerAt(cx, cy);
    platform::SleepMs(300);
    KeepScreenArea(bx - 42 - 30, by - 33 - 30, 84 + 60, 66 + 60, "quick-switch.png");

    // The panel's window has no title of its own: it is the one window that comes and goes.
    const std::size_t before = VisibleWindows().size();
    ClickAt(cx, cy);
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows().size() > before; })) << player->Stderr();
    ClickAt(cx, cy);
    EXPECT_TRUE(WaitFor([&] { return VisibleWindows().size() == before; }));
    EXPECT_FALSE(WaitForWindow(kQuickSwitchTitle).empty()) << "the popup stays open under the pointer";

    // Away from the pointer it closes itself; then the exit button (w - 22, 4) ends the program.
    PointerAt(100, 600);
    EXPECT_EQ(WaitForWindow(kQuickSwitchTitle, false), "gone");
    ClickAt(kExitX, kExitY);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

}  // namespace
