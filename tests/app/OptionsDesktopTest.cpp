#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/WavWriter.h"

// The options window of the running player on a real X desktop: opened from the main menu, each
// page drawn and kept as a picture, settings changed on several pages found in the settings
// file after exit and in effect at the next start; another output device chosen while a file
// plays takes over the sound (two ALSA file devices); and a new empty data folder chosen in the
// storage location dialog, where the restarted services and the next start keep their files.
// Every wait is a bounded hang guard stepped by what the player shows or writes.
namespace {

class OptionsDesktopTest : public PlayerDesktop {
protected:
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Two file devices: "default", and "second", listed with a description as a card's
        // devices are.
        defaultRaw_ = dir_.File("default.raw");
        secondRaw_ = dir_.File("second.raw");
        const auto filePcm = [](const std::string& name, const std::string& file) {
            return "pcm." + name + " {\n  type file\n  slave { pcm { type null } }\n  file \"" + file +
                   "\"\n  format \"raw\"\n  hint { show on description \"" + name + " device\" }\n}\n";
        };
        UseAlsaConfig(filePcm("!default", defaultRaw_) + filePcm("second", secondRaw_));
    }
    void ClickAt(std::int32_t x, std::int32_t y) {
        PlayerDesktop::ClickAt(x, y);
        platform::SleepMs(150);
    }
    // A click at a point of the options window's page area.
    void ClickPage(std::int32_t x, std::int32_t y) { ClickAt(optionsX_ + 100 + x, optionsY_ + y); }
    void ShowPage(std::int32_t page) {
        ClickAt(optionsX_ + 50, optionsY_ + 30 + 22 * page + 11);
        platform::SleepMs(400);
    }
    void OpenOptionsFromTheMainMenu() {
        ASSERT_TRUE(PlayerDesktop::OpenOptionsFromTheMainMenu(optionsX_, optionsY_));
        const std::string info = WindowInfo(WaitForWindow("配置"));
        EXPECT_EQ(Field(info, "Width:"), 500) << info;
        EXPECT_EQ(Field(info, "Height:"), 365) << info;
    }
    void Exit(std::unique_ptr<ChildProcess>& player) {
        ClickAt(kExitX, kExitY);
        ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    std::string defaultRaw_, secondRaw_;
    std::int32_t optionsX_ = 0, optionsY_ = 0;
};

TEST_F(OptionsDesktopTest, EveryPageDrawsAndChangedSettingsAreStoredAndInEffectAtTheNextStart) {
    // The 30 s tone repeats ("track_mode" 3): a loaded desktop may take longer than that to reach
    // the device step.
    const std::string wav = dir_.Write("tone.wav", MakeConstantWav(1000));
    WriteConfig(R"({"version": 4096, "audio_volume": 1.0, "track_mode": 3,)"
                R"( "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    auto player = StartPlayer({wav});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_TRUE(WaitHeardOn(defaultRaw_, "1000")) << LastHeard(defaultRaw_) << player->Stderr();

    OpenOptionsFromTheMainMenu();
    if (HasFatalFailure()) return;
    for (std::int32_t page = 0; page < 7; ++page) {
        ShowPage(page);
        KeepSettledArea(optionsX_ - 10, optionsY_ - 30, 520, 400,
                        "options-page-" + std::to_string(page) + ".png");
    }

    // The basic page: start-up playback on, and the second device from the chooser's list
    // (rows of 21 below the box; "default" first, then "second").
    ShowPage(0);
    ClickPage(27 + 30, 27);
    ClickPage(27 + 100, 140 + 9);
    platform::SleepMs(300);
    ClickPage(27 + 100, 140 + 19 + 21 + 10);
    ASSERT_TRUE(WaitHeardOn(secondRaw_, "1000")) << LastHeard(secondRaw_) << player->Stderr();
    // Lyrics: no lyric downloads; sharing off; a body colour; the custom proxy with a host.
    ShowPage(2);
    ClickPage(72 + 100, 45 + 7);
    ShowPage(3);
    ClickPage(22 + 50, 27);
    ShowPage(6);
    ClickPage(18 + 23 * 9 + 10, 40 + 18 + 7);
    // Each click comes in one jump from the control before, as a quick hand gives it: the box
    // under the other, the host field, and the port field beside it.
    ShowPage(1);
    ClickPage(20 + 6, 20 + 9);
    ClickPage(20 + 6, 40 + 9);
    ClickPage(146 + 70, 65 + 10);
    ASSERT_EQ(Xdotool({"type", "--delay", "40", "127.0.0.1"}), 0);
    ClickPage(309 + 25, 65 + 10);
    ASSERT_EQ(Xdotool({"type", "--delay", "40", "3128"}), 0);
    KeepSettledArea(optionsX_ - 10, optionsY_ - 30, 520, 400, "options-network-filled.png");
    Exit(player);

    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_TRUE(Has(config, R"("autoplaywhenstart":true)")) << config;
    EXPECT_TRUE(Has(config, R"("download_lyric":false)")) << config;
    EXPECT_TRUE(Has(config, R"("msn_share":false)")) << config;
    EXPECT_TRUE(Has(config, R"("color_body":4290810000)")) << config;
    EXPECT_TRUE(Has(config, R"("option_tab":1)")) << config;
    EXPECT_TRUE(Has(config, R"("address":"127.0.0.1")")) << config;
    EXPECT_TRUE(Has(config, R"("port":3128)")) << config;
    EXPECT_TRUE(Has(config, R"("config":2)")) << config;
    EXPECT_TRUE(Has(config, R"("output":{"id":"second","type":1})")) << config;

    // The next start resumes the last list by itself, through the chosen device, and the options
    // open on the page last shown, in the stored colour.
    dir_.Write("second.raw", "");
    dir_.Write("default.raw", "");
    player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_TRUE(WaitHeardOn(secondRaw_, "1000")) << LastHeard(secondRaw_) << player->Stderr();
    EXPECT_EQ(LastHeard(defaultRaw_), "nothing");
    OpenOptionsFromTheMainMenu();
    if (HasFatalFailure()) return;
    KeepSettledArea(optionsX_ - 10, optionsY_ - 30, 520, 400, "options-next-start.png");
    Exit(player);
}

// The window manager's own resizing (Alt and the right button dragged) and maximising bypass the
// windows' edges: the options window, of a fixed size, tells the desktop so and keeps its size;
// the main player bar, resizable in width only, is held to its track sizes.
TEST_F(OptionsDesktopTest, TheWindowManagerResizesTheWindowsOnlyWithinTheirSizes) {
    WriteConfig(R"({"version": 4096, "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    auto player = StartPlayer();
    const std::string bar = WaitForWindow("KELVARO 3");
    ASSERT_FALSE(bar.empty()) << Report(*player);
    OpenOptionsFromTheMainMenu();
    if (HasFatalFailure()) return;
    const std::string options = WaitForWindow("配置");
    const auto property = [this](const std::string& id, const std::string& name) {
        std::string out;
        desktop_->Run({"xprop", "-id", id, name}, &out);
        return out;
    };
    const std::string hints = property(options, "WM_NORMAL_HINTS");
    EXPECT_TRUE(Has(hints, "minimum size: 500 by 365")) << hints;
    EXPECT_TRUE(Has(hints, "maximum size: 500 by 365")) << hints;
    const std::string actions = property(options, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_RESIZE")) << actions;
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE")) << actions;
    const std::string barHints = property(bar, "WM_NORMAL_HINTS");
    EXPECT_TRUE(Has(barHints, "minimum size: 284 by 68")) << barHints;
    EXPECT_TRUE(Has(barHints, "maximum size: 804 by 68")) << barHints;

    // Dragged from the lower right of each window: the options window first, then the bar, whose
    // change shows that the window manager has handled both.
    const auto drag = [this](std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
        const auto at = [](std::int32_t px, std::int32_t py) {
            return std::to_string(px) + " " + std::to_string(py);
        };
        const std::string script = "xdotool mousemove " + at(x, y) +
                                   " keydown alt mousedown 3 sleep 0.1 mousemove " +
                                   at(x + dx / 4, y + dy / 4) + " sleep 0.1 mousemove " + at(x + dx, y + dy) +
                                   " sleep 0.2 mouseup 3 keyup alt";
        return desktop_->Run({"sh", "-c", script});
    };
    ASSERT_EQ(drag(optionsX_ + 400, optionsY_ + 300, 100, 100), 0);
    ASSERT_EQ(drag(338 + 250, 98 + 50, 300, 100), 0);
    ASSERT_TRUE(WaitFor([&] { return Place(bar)[2] > 304; })) << WindowInfo(bar);
    EXPECT_LE(Place(bar)[2], 804);
    EXPECT_EQ(Place(bar)[3], 68);
    EXPECT_EQ(Place(options)[2], 500);
    EXPECT_EQ(Place(options)[3], 365);
    KeepSettledArea(0, 0, 1024, 600, "options-after-window-manager-resize.png");
    // The exit button stays at the bar's right end.
    const std::vector<int> place = Place(bar);
    ClickAt(place[0] + place[2] - 22 + 7, place[1] + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

// The blur switch of the colours page follows the compositor each time the page is shown: with
// xcompmgr ended it is drawn disabled and a click leaves the blur as it is; once xcompmgr runs
// again it takes the click.
TEST_F(OptionsDesktopTest, TheBlurSwitchFollowsTheCompositorEachTimeThePageIsShown) {
    WriteConfig(R"({"version": 4096, "vista_aero": true,)"
                R"( "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    OpenOptionsFromTheMainMenu();
    if (HasFatalFailure()) return;
    ShowPage(6);
    ASSERT_TRUE(desktop_->StopCompositor());
    ShowPage(5);
    ShowPage(6);
    KeepSettledArea(optionsX_ - 10, optionsY_ - 30, 520, 400, "options-colours-no-compositor.png");
    ClickPage(281 + 50, 162 + 7);
    ASSERT_TRUE(desktop_->StartCompositor());
    ShowPage(5);
    ShowPage(6);
    KeepSettledArea(optionsX_ - 10, optionsY_ - 30, 520, 400, "options-colours-compositor.png");
    ClickPage(281 + 50, 162 + 7);
    Exit(player);
    // Only the second click counted.
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_TRUE(Has(config, R"("vista_aero":false)")) << config;
}

TEST_F(OptionsDesktopTest, AnEmptyFolderChosenAsStorageLocationIsWhereTheServicesRestartAndStay) {
    WriteConfig(R"({"version": 4096, "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    const std::string chosen = dir_.File("elsewhere/store");
    ASSERT_EQ(desktop_->Run({"mkdir", "-p", chosen}), 0);
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    OpenOptionsFromTheMainMenu();
    if (HasFatalFailure()) return;
    ShowPage(0);

    // The button at the bottom of the basic page opens the dialog in the middle of the
    // 1024 x 768 screen; its custom choice opens the folder picker at once, where the folder's
    // path is typed.
    // Each step waits for what the player shows: a loaded machine (the sanitizers) opens the
    // picker well after a second, and keys typed before it has the keyboard are lost.
    ClickPage(27 + 100, 330 + 7);
    const std::int32_t dx = (1024 - 360) / 2, dy = (768 - 180) / 2;
    const auto dialogShown = [&] {
        std::istringstream ids(WindowsOf(*player));
        for (std::string w; std::getline(ids, w);)
            if (Place(w) == std::vector<int>{dx, dy, 360, 180}) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(dialogShown)) << WindowsOf(*player);
    KeepSettledArea(dx - 30, dy - 30, 420, 240, "storage-location-dialog.png");
    ClickAt(dx + 15 + 6, dy + 80 + 9);
    const std::string picker = WaitForWindow("查找目录");
    ASSERT_FALSE(picker.empty()) << Report(*player);
    const auto focus = [&] {
        std::string out;
        return Xdotool({"getwindowfocus"}, &out) == 0 ? out.substr(0, out.find('\n')) : std::string();
    };
    ASSERT_TRUE(WaitFor([&] { return focus() == picker; })) << focus();
    ASSERT_EQ(Xdotool({"type", "--delay", "20", chosen}), 0);
    ASSERT_EQ(Xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(WaitFor([&] { return WindowInfo(picker).find("IsViewable") == std::string::npos; }));
    KeepSettledArea(dx - 30, dy - 30, 420, 240, "storage-location-chosen.png");
    ClickAt(dx + 190 + 40, dy + 148 + 13);

    // The restart: the default folder records the choice, and the services come up on the new
    // folder, which gets its sub-folders.
    const std::string recorded = dir_.File("data/KELVARO/CONFIG.PATH");
    struct stat info {};
    for (int i = 0; i < 1000 && ::stat((chosen + "/SYSTEM").c_str(), &info) != 0; ++i) platform::SleepMs(20);
    ASSERT_EQ(::stat((chosen + "/SYSTEM").c_str(), &info), 0) << player->Stderr();
    EXPECT_TRUE(Has(ReadWholeFile(recorded), chosen)) << ReadWholeFile(recorded);
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    platform::SleepMs(500);
    Exit(player);
    // The settings of the restarted run are in the new folder.
    EXPECT_TRUE(Has(ReadWholeFile(chosen + "/SYSTEM/CONFIG"), R"("version")")) << player->Stderr();

    // The next start runs on the new folder too: it writes its settings there, and the old
    // folder's file stays as the first run left it.
    const std::string oldConfig = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    dir_.Write(
        "elsewhere/store/SYSTEM/CONFIG",
        R"({"version": 4096, "msn_share": false, "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    Exit(player);
    EXPECT_TRUE(Has(ReadWholeFile(chosen + "/SYSTEM/CONFIG"), R"("msn_share":false)"));
    EXPECT_EQ(ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG")), oldConfig);
}

}  // namespace
