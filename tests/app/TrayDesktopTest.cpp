#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/quickswitch/QuickSwitchPopup.h"
#include "gui/menus/PopupMenu.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SessionBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The running player's tray icon and quick switch popup on a real X desktop (Xvfb, openbox,
// xcompmgr) with a private session bus and the tests' own StatusNotifierWatcher: the icon's tip
// follows the playing track, activating it minimises and restores the player, its context menu
// pauses, plays, quits and resets the windows' places; the quick switch button's popup toggles
// the lyric panel. What plays is
// read from the ALSA file device. Every wait is a bounded hang guard stepped by what the player does.
namespace {

std::string U32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::string U16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// 30 s of stereo 16-bit PCM at 48 kHz, every sample 1000, with an ID3v1 tag after the RIFF data
// naming artist A and title T (and an album: a tag of one-letter fields alone counts as empty).
std::string TaggedWav() {
    const std::uint32_t frames = 48000 * 30;
    std::string data;
    data.reserve(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) data += U16(1000);
    const auto field = [](const std::string& text, std::size_t size) {
        return text + std::string(size - text.size(), '\0');
    };
    const std::string tag =
        "TAG" + field("T", 30) + field("A", 30) + field("Tones", 30) + field("", 4) + field("", 30) + "\xFF";
    return "RIFF" + U32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + U32(16) + U16(1) +
           U16(2) + U32(48000) + U32(48000 * 4) + U16(4) + U16(16) + "data" +
           U32(static_cast<std::uint32_t>(data.size())) + data + tag;
}

// What the device received last (0.05 s): "A" for the file's value, "silence", or "mixed".
std::string LastHeard(const std::string& raw) {
    const std::string bytes = ReadWholeFile(raw);
    const std::size_t window = 2400 * 4;
    if (bytes.size() < window) return "nothing";
    const auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    };
    const std::size_t end = bytes.size() & ~std::size_t{3};
    const std::int16_t first = at(end - window);
    for (std::size_t i = end - window; i < end; i += 2)
        if (at(i) != first) return "mixed";
    return first == 0 ? "silence" : first == 1000 ? "A" : "value " + std::to_string(first);
}

class TrayDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwd", "xwininfo"});
        if (missing.empty()) missing = PrivateSessionBus::MissingTool();
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        ::mkdir(dir_.File("bus").c_str(), 0700);
        bus_ = std::make_unique<PrivateSessionBus>(dir_.File("bus"));
        ASSERT_TRUE(bus_->ok());
        wav_ = dir_.Write("tagged.wav", TaggedWav());
        // Volume 1.0, so that the device receives the file's own values; the music list and the
        // lyric panel stay closed.
        dir_.Write(
            "data/KELVARO/SYSTEM/CONFIG",
            R"({"version": 4096, "audio_volume": 1.0, "layout": {"00v": false, "04v": false, "01v": false, "02v": false}})");
        raw_ = dir_.File("device.raw");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" + raw_ +
                               "\"\n  format \"raw\"\n}\n");
    }

    std::unique_ptr<ChildProcess> StartPlayer(const std::vector<std::string>& files = {}) {
        std::vector<std::string> args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"};
        args.insert(args.end(), files.begin(), files.end());
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = args,
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                                          {"KELVARO_API_BASE", ""},
                                          {"ALSA_CONFIG_PATH", alsa_}}});
    }
    // Polls until `done` holds (bounded).
    template <class Done>
    static bool WaitFor(Done done) {
        for (int i = 0; i < 1500; ++i) {
            if (done()) return true;
            platform::SleepMs(20);
        }
        return done();
    }
    bool WaitHeard(const std::string& what) {
        return WaitFor([&] { return LastHeard(raw_) == what; });
    }
    // The X window id of the visible window of that title; with `shown` false, "gone" once none is
    // visible.
    std::string WaitForWindow(const std::string& title, bool shown = true) {
        std::string found;
        WaitFor([&] {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out);
            if (shown && !out.empty()) found = out.substr(0, out.find('\n'));
            if (!shown && out.empty()) found = "gone";
            return !found.empty();
        });
        return found;
    }
    // The program's windows on the desktop now, one id a line.
    std::string VisibleWindows() {
        std::string out;
        desktop_->Run({"xdotool", "search", "--onlyvisible", "--class", "kelvaro"}, &out);
        return out;
    }
    // "x,y" of the visible window of that title, or empty.
    std::string PositionOf(const std::string& title) {
        std::string out;
        desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", "getwindowgeometry"}, &out);
        const std::size_t at = out.find("Position: ");
        if (at == std::string::npos) return {};
        const std::size_t from = at + 10;
        return out.substr(from, out.find(' ', from) - from);
    }
    bool AreaIsOneColour(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h) {
        XwdPicture screen;
        if (!desktop_->ReadScreen(screen) || x0 + w > screen.w || y0 + h > screen.h) return true;
        for (std::int32_t y = y0; y < y0 + h; ++y)
            for (std::int32_t x = x0; x < x0 + w; ++x)
                if (screen.At(x, y) != screen.At(x0, y0)) return false;
        return true;
    }
    void Pointer(std::int32_t x, std::int32_t y) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    }
    void ClickAt(std::int32_t x, std::int32_t y) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}),
                  0);
    }
    // The screen area as the compositor drew it, kept as artefacts/NAME.
    void KeepScreenArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                        const std::string& name) {
        XwdPicture screen;
        ASSERT_TRUE(desktop_->ReadScreen(screen));
        ASSERT_LE(x0 + w, screen.w);
        ASSERT_LE(y0 + h, screen.h);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | screen.At(x0 + x, y0 + y);
        const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(platform::WritePngFile(folder + "/" + name, pixels.data(), w, h));
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::string wav_, raw_, alsa_;
};

TEST_F(TrayDesktopTest, TheIconsTipFollowsTheTrackItsActivationMinimisesAndRestoresAndItsMenuPausesPlaysAndQuits) {
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player->Stderr();
    EXPECT_EQ(bus_->ToolTip(), "KELVARO 3");

    // A second start hands the tagged file over; the first plays it, and the tip names it.
    auto second = StartPlayer({wav_});
    EXPECT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
    ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_) << player->Stderr();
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
    // Chooses the row: the menu opened, given time to show and take the pointer, the pointer
    // resting on the row before the click.
    const auto choose = [&](std::int32_t rowY, const std::string& shot) {
        Pointer(px, py);
        ASSERT_EQ(
            bus_->CallWatcher("ContextMenu", {"int32:" + std::to_string(px), "int32:" + std::to_string(py)}),
            "boolean true");
        platform::SleepMs(300);
        Pointer(px - 30, rowY);
        platform::SleepMs(200);
        if (!shot.empty()) KeepScreenArea(px - 260, py - menuH - 20, 280, menuH + 40, shot);
        ClickAt(px - 30, rowY);
    };
    choose(firstRowY, "tray-menu.png");  // pause
    ASSERT_TRUE(WaitHeard("silence")) << LastHeard(raw_);
    // Opened once more, the menu's first row plays again: the restored player, which keeps the
    // keyboard, leaves it to the menu.
    choose(firstRowY, "");
    ASSERT_TRUE(WaitHeard("A")) << LastHeard(raw_) << player->Stderr();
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
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_TRUE(WaitFor([&] { return PositionOf("KELVARO 3") == "100,560"; })) << PositionOf("KELVARO 3");
    ASSERT_TRUE(WaitFor([&] { return PositionOf("音乐列表") == "520,420"; })) << PositionOf("音乐列表");
    ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player->Stderr();

    // "重置窗体": the fifth row, below two separators; the question's OK stands at (561, 397).
    const std::int32_t px = 900, py = 700;
    const std::int32_t menuH = 7 * PopupMenu::kTextRowHeight + 4 * PopupMenu::kSeparatorHeight;
    const std::int32_t rowY = py - menuH + 4 * PopupMenu::kTextRowHeight + 2 * PopupMenu::kSeparatorHeight +
                              PopupMenu::kTextRowHeight / 2;
    Pointer(px, py);
    ASSERT_EQ(bus_->CallWatcher("ContextMenu", {"int32:" + std::to_string(px), "int32:" + std::to_string(py)}),
              "boolean true");
    platform::SleepMs(300);
    Pointer(px - 30, rowY);
    platform::SleepMs(200);
    ClickAt(px - 30, rowY);
    ASSERT_TRUE(WaitFor([&] { return !AreaIsOneColour(527, 389, 60, 16); })) << player->Stderr();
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
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    // The button at (w - 23, h - 21) of the 304 x 68 bar at (338, 98), shown on hover; the popup
    // opens centred on the pointer, the lyric panel's cell second in its top row (icon at (24, 4)).
    const std::int32_t bx = 338 + 304 - 23 + 8, by = 98 + 68 - 21 + 8;
    const std::int32_t cx = bx - 42 + 24 + 8, cy = by - 33 + 4 + 8;
    Pointer(bx - 40, by);
    ClickAt(bx, by);
    ASSERT_FALSE(WaitForWindow(kQuickSwitchTitle).empty()) << player->Stderr();
    Pointer(cx, cy);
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
    Pointer(100, 600);
    EXPECT_EQ(WaitForWindow(kQuickSwitchTitle, false), "gone");
    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

}  // namespace
