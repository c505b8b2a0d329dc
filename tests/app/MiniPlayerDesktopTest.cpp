#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"
#include "tests/support/XvfbDesktop.h"

// The mode switch of the running program on a real X desktop (Xvfb, openbox, xcompmgr): the main
// player's mode button swaps it for the mini player bar at the bar's own place, the bar's button
// swaps back, and the program left in the mini player says so in its settings. Every wait is a
// bounded hang guard stepped by what the program does.
namespace {

class MiniPlayerDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwd", "xwininfo"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        WavOptions wav;
        wav.rate = 48000;
        track_ = dir_.Write("Evening song.wav", MakeWavWithFrames(wav, 48000 * 20));
        // The panels that the first layout opens beside the main player stay closed: a slow build
        // is still opening them when the test presses the mode button.
        dir_.Write("data/KELVARO/SYSTEM/CONFIG",
                   R"({"version": 4096, "audio_volume": 0.5,)"
                   R"( "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
        alsa_ = dir_.Write("asound.conf", "pcm.!default {\n  type null\n}\n");
    }

    std::unique_ptr<ChildProcess> StartPlayer(const std::string& file) {
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", file},
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"KELVARO_API_BASE", ""},
                                          {"ALSA_CONFIG_PATH", alsa_}}});
    }
    // The visible window of the process with this geometry ("WxH+X+Y" as xwininfo gives its
    // parts); empty when there is none.
    std::string VisibleWindow(const ChildProcess& player, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h) const {
        std::string ids;
        desktop_->Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(player.pid())}, &ids);
        std::istringstream lines(ids);
        for (std::string id; std::getline(lines, id);) {
            std::string info;
            if (id.empty() || desktop_->Run({"xwininfo", "-id", id}, &info) != 0) continue;
            if (Field(info, "Absolute upper-left X:") == x && Field(info, "Absolute upper-left Y:") == y &&
                Field(info, "Width:") == w && Field(info, "Height:") == h)
                return id;
        }
        return {};
    }
    // Waits (bounded) until the window with the geometry shows, or with `shown` false until none does.
    std::string WaitWindow(const ChildProcess& player, bool shown, std::int32_t x, std::int32_t y,
                           std::int32_t w, std::int32_t h) const {
        for (int i = 0; i < 1000; ++i) {
            std::string id = VisibleWindow(player, x, y, w, h);
            if (id.empty() != shown) return shown ? id : "gone";
            platform::SleepMs(20);
        }
        return {};
    }
    void ClickAt(std::int32_t x, std::int32_t y) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}),
                  0);
    }
    static int Field(const std::string& info, const std::string& name) {
        const std::size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string track_, alsa_;
};

TEST_F(MiniPlayerDesktopTest, TheModeButtonsSwapThePlayersAndTheProgramRemembersTheMiniPlayer) {
    auto player = StartPlayer(track_);
    ASSERT_FALSE(WaitWindow(*player, true, 338, 98, 304, 68).empty()) << player->Stderr();

    // The main player's mode button (w - 37, 4), 15 x 15.
    ClickAt(338 + 267 + 7, 98 + 4 + 7);
    const std::string mini = WaitWindow(*player, true, 338, 98, 304, 24);
    ASSERT_FALSE(mini.empty()) << player->Stderr();
    EXPECT_EQ(WaitWindow(*player, false, 338, 98, 304, 68), "gone");

    // The bar as the desktop holds it, once its opening is over and, the pointer resting away from
    // it, the elapsed time has come back at its left end.
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", "900", "600"}), 0);
    const std::string shot = dir_.File("mini.xwd");
    XwdPicture picture;
    bool drawn = false;
    for (int i = 0; i < 250 && !drawn; ++i) {
        std::size_t covered = 0;
        if (desktop_->Run({"xwd", "-id", mini, "-silent", "-out", shot}) == 0 && picture.Load(shot) &&
            picture.w == 304) {
            for (std::int32_t y = 0; y < picture.h; ++y)
                for (std::int32_t x = 0; x < picture.w; ++x)
                    if ((picture.At(x, y) >> 24) > 0x10) ++covered;
            // Digits stand out of the body's smooth gradient along a row.
            bool time = false;
            for (std::int32_t y = 8; y < 20 && !time; ++y) {
                std::uint32_t lo = 255, hi = 0;
                for (std::int32_t x = 10; x < 45; ++x) {
                    const std::uint32_t g = (picture.At(x, y) >> 8) & 0xFF;
                    lo = std::min(lo, g);
                    hi = std::max(hi, g);
                }
                time = hi > lo + 0x50;
            }
            drawn = time && covered > static_cast<std::size_t>(picture.w * picture.h) * 8 / 10;
        }
        if (!drawn) platform::SleepMs(20);
    }
    ASSERT_TRUE(drawn) << "the bar never showed its body with the time";
    EXPECT_EQ(picture.depth, 32);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.w) * picture.h);
    for (std::int32_t y = 0; y < picture.h; ++y)
        for (std::int32_t x = 0; x < picture.w; ++x)
            pixels[static_cast<std::size_t>(y) * picture.w + x] = picture.At(x, y);
    const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    EXPECT_TRUE(platform::WritePngFile(folder + "/mini-player.png", pixels.data(), picture.w, picture.h));

    // The bar's mode button (w - 27, 4), 9 x 9: the main player comes back.
    ClickAt(338 + 277 + 4, 98 + 4 + 4);
    ASSERT_FALSE(WaitWindow(*player, true, 338, 98, 304, 68).empty()) << player->Stderr();
    EXPECT_EQ(WaitWindow(*player, false, 338, 98, 304, 24), "gone");

    // Into the mini player once more and out through its exit button (w - 17, 4): the program
    // ends and remembers to start in the mini player.
    ClickAt(338 + 267 + 7, 98 + 4 + 7);
    ASSERT_FALSE(WaitWindow(*player, true, 338, 98, 304, 24).empty()) << player->Stderr();
    ClickAt(338 + 287 + 4, 98 + 4 + 4);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find("\"minibar\":true"), std::string::npos) << config;
}

}  // namespace
