#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The options window of the running player on a real X desktop: opened from the main menu, each
// page drawn and kept as a picture, settings changed on several pages found in the settings
// file after exit and in effect at the next start; another output device chosen while a file
// plays takes over the sound (two ALSA file devices); and a new empty data folder chosen in the
// storage location dialog, where the restarted services and the next start keep their files.
// Every wait is a bounded hang guard stepped by what the player shows or writes.
namespace {

// 30 s of stereo 16-bit PCM at 48 kHz, every sample the same value.
std::string ConstantWav(std::int16_t value) {
    const std::uint32_t frames = 48000 * 30;
    std::string data;
    data.reserve(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        data.push_back(static_cast<char>(value & 0xFF));
        data.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(2) + u32(48000) + u32(48000 * 4) + u16(4) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

// The value a file device received on every sample of its last 0.05 s, or "mixed" / "nothing".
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
    return std::to_string(first);
}

class OptionsDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwininfo"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        // Two file devices: "default", and "second", listed with a description as a card's
        // devices are.
        defaultRaw_ = dir_.File("default.raw");
        secondRaw_ = dir_.File("second.raw");
        const auto filePcm = [](const std::string& name, const std::string& file) {
            return "pcm." + name + " {\n  type file\n  slave { pcm { type null } }\n  file \"" + file +
                   "\"\n  format \"raw\"\n  hint { show on description \"" + name + " device\" }\n}\n";
        };
        alsa_ = dir_.Write("asound.conf", filePcm("!default", defaultRaw_) + filePcm("second", secondRaw_));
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
                                          {"KELVARO_API_BASE", ""},
                                          {"ALSA_CONFIG_PATH", alsa_}}});
    }
    bool WaitHeard(const std::string& raw, const std::string& value) {
        for (int i = 0; i < 1500; ++i) {
            if (LastHeard(raw) == value) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    // The screen area once the window's animations are over (two reads a moment apart agree),
    // kept as build/release/artefacts/NAME.
    void KeepSettledArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                         const std::string& name) {
        std::vector<std::uint32_t> pixels, previous;
        for (int i = 0; i < 200 && (pixels.empty() || pixels != previous); ++i) {
            previous = pixels;
            platform::SleepMs(100);
            XwdPicture screen;
            ASSERT_TRUE(desktop_->ReadScreen(screen));
            ASSERT_LE(x0 + w, screen.w);
            ASSERT_LE(y0 + h, screen.h);
            pixels.assign(static_cast<std::size_t>(w) * h, 0);
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < w; ++x)
                    pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | screen.At(x0 + x, y0 + y);
        }
        const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(platform::WritePngFile(folder + "/" + name, pixels.data(), w, h));
    }
    // The X window id of the visible window of that title, or empty once `shown` is false.
    std::string WaitForWindow(const std::string& title, bool shown = true) {
        for (int i = 0; i < 1500; ++i) {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out);
            if (shown && !out.empty()) return out.substr(0, out.find('\n'));
            if (!shown && out.empty()) return "gone";
            platform::SleepMs(20);
        }
        return {};
    }
    void ClickAt(std::int32_t x, std::int32_t y) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}),
                  0);
        platform::SleepMs(150);
    }
    // The pointer comes to an edit field from a step beside it, as a hand moves it: a container
    // hands a move only to the first child whose hover changes, so a field under a single jump
    // away from another control would not see the pointer arrive.
    void ClickFieldOfPage(std::int32_t x, std::int32_t y) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(optionsX_ + 100 + x - 3),
                                 std::to_string(optionsY_ + y)}),
                  0);
        platform::SleepMs(60);
        ClickAt(optionsX_ + 100 + x, optionsY_ + y);
    }
    // A click at a point of the options window's page area.
    void ClickPage(std::int32_t x, std::int32_t y) { ClickAt(optionsX_ + 100 + x, optionsY_ + y); }
    void ShowPage(std::int32_t page) {
        ClickAt(optionsX_ + 50, optionsY_ + 30 + 22 * page + 11);
        platform::SleepMs(400);
    }
    // The main menu from a right click on the main player, and its "配置" entry (the seventh
    // entry without a separator: log in, four windows, the play order, the options).
    // A menu the desktop's late activation closed before the keys arrived is opened once more.
    void OpenOptionsFromTheMainMenu() {
        std::string id;
        for (int attempt = 0; attempt < 3 && id.empty(); ++attempt) {
            ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", "420", "120", "click", "3"}), 0);
            platform::SleepMs(800);
            ASSERT_EQ(desktop_->Run({"xdotool", "key", "--delay", "60", "Down", "Down", "Down", "Down",
                                     "Down", "Down", "Down", "Return"}),
                      0);
            for (int i = 0; i < 250 && id.empty(); ++i) {
                std::string out;
                desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^配置$"}, &out);
                if (!out.empty())
                    id = out.substr(0, out.find('\n'));
                else
                    platform::SleepMs(20);
            }
            if (id.empty()) desktop_->Run({"xdotool", "key", "Escape"});
        }
        ASSERT_FALSE(id.empty());
        std::string info;
        ASSERT_EQ(desktop_->Run({"xwininfo", "-id", id}, &info), 0);
        optionsX_ = Field(info, "Absolute upper-left X:");
        optionsY_ = Field(info, "Absolute upper-left Y:");
        EXPECT_EQ(Field(info, "Width:"), 500) << info;
        EXPECT_EQ(Field(info, "Height:"), 365) << info;
        platform::SleepMs(500);
    }
    void Exit(std::unique_ptr<ChildProcess>& player) {
        ClickAt(338 + 282 + 7, 98 + 4 + 7);
        ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    }
    static int Field(const std::string& info, const std::string& name) {
        const std::size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string alsa_, defaultRaw_, secondRaw_;
    std::int32_t optionsX_ = 0, optionsY_ = 0;
};

TEST_F(OptionsDesktopTest, EveryPageDrawsAndChangedSettingsAreStoredAndInEffectAtTheNextStart) {
    // The 30 s tone repeats ("track_mode" 3): a loaded desktop may take longer than that to reach
    // the device step.
    const std::string wav = dir_.Write("tone.wav", ConstantWav(1000));
    dir_.Write("data/KELVARO/SYSTEM/CONFIG",
               R"({"version": 4096, "audio_volume": 1.0, "track_mode": 3,)"
               R"( "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    auto player = StartPlayer({wav});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_TRUE(WaitHeard(defaultRaw_, "1000")) << LastHeard(defaultRaw_) << player->Stderr();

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
    ASSERT_TRUE(WaitHeard(secondRaw_, "1000")) << LastHeard(secondRaw_) << player->Stderr();
    // Lyrics: no lyric downloads; sharing off; a body colour; the custom proxy with a host.
    ShowPage(2);
    ClickPage(72 + 100, 45 + 7);
    ShowPage(3);
    ClickPage(22 + 50, 27);
    ShowPage(6);
    ClickPage(18 + 23 * 9 + 10, 40 + 18 + 7);
    ShowPage(1);
    ClickPage(20 + 6, 40 + 9);
    ClickFieldOfPage(146 + 70, 65 + 10);
    ASSERT_EQ(desktop_->Run({"xdotool", "type", "--delay", "40", "127.0.0.1"}), 0);
    ClickFieldOfPage(309 + 25, 65 + 10);
    ASSERT_EQ(desktop_->Run({"xdotool", "type", "--delay", "40", "3128"}), 0);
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
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_TRUE(WaitHeard(secondRaw_, "1000")) << LastHeard(secondRaw_) << player->Stderr();
    EXPECT_EQ(LastHeard(defaultRaw_), "nothing");
    OpenOptionsFromTheMainMenu();
    if (HasFatalFailure()) return;
    KeepSettledArea(optionsX_ - 10, optionsY_ - 30, 520, 400, "options-next-start.png");
    Exit(player);
}

TEST_F(OptionsDesktopTest, AnEmptyFolderChosenAsStorageLocationIsWhereTheServicesRestartAndStay) {
    dir_.Write("data/KELVARO/SYSTEM/CONFIG",
               R"({"version": 4096, "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
    const std::string chosen = dir_.File("elsewhere/store");
    ASSERT_EQ(desktop_->Run({"mkdir", "-p", chosen}), 0);
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    OpenOptionsFromTheMainMenu();
    if (HasFatalFailure()) return;
    ShowPage(0);

    // The button at the bottom of the basic page opens the dialog in the middle of the
    // 1024 x 768 screen; its custom choice opens the folder picker at once, where the folder's
    // path is typed.
    ClickPage(27 + 100, 330 + 7);
    platform::SleepMs(800);
    const std::int32_t dx = (1024 - 360) / 2, dy = (768 - 180) / 2;
    KeepSettledArea(dx - 30, dy - 30, 420, 240, "storage-location-dialog.png");
    ClickAt(dx + 15 + 6, dy + 80 + 9);
    platform::SleepMs(1500);
    ASSERT_EQ(desktop_->Run({"xdotool", "type", "--delay", "20", chosen}), 0);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Return"}), 0);
    platform::SleepMs(800);
    KeepSettledArea(dx - 30, dy - 30, 420, 240, "storage-location-chosen.png");
    ClickAt(dx + 190 + 40, dy + 148 + 13);

    // The restart: the default folder records the choice, and the services come up on the new
    // folder, which gets its sub-folders.
    const std::string recorded = dir_.File("data/KELVARO/CONFIG.PATH");
    struct stat info {};
    for (int i = 0; i < 1000 && ::stat((chosen + "/SYSTEM").c_str(), &info) != 0; ++i) platform::SleepMs(20);
    ASSERT_EQ(::stat((chosen + "/SYSTEM").c_str(), &info), 0) << player->Stderr();
    EXPECT_TRUE(Has(ReadWholeFile(recorded), chosen)) << ReadWholeFile(recorded);
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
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
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    Exit(player);
    EXPECT_TRUE(Has(ReadWholeFile(chosen + "/SYSTEM/CONFIG"), R"("msn_share":false)"));
    EXPECT_EQ(ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG")), oldConfig);
}

}  // namespace
