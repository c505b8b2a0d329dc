#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/ScreenArtefacts.h"

// The mode switch of the running program on a real X desktop (Xvfb, openbox, xcompmgr): the main
// player's mode button swaps it for the mini player bar at the bar's own place, the bar's button
// swaps back, and the program left in the mini player says so in its settings. Every wait is a
// bounded hang guard stepped by what the program does.
namespace {

class MiniPlayerDesktopTest : public PlayerDesktop {
protected:
    MiniPlayerDesktopTest() : PlayerDesktop({"xwd"}) {}
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        track_ = WriteSong("Evening song.wav", 20);
        // The panels that the first layout opens beside the main player stay closed: a slow build
        // is still opening them when the test presses the mode button.
        WriteConfig(R"({"version": 4096, "audio_volume": 0.5,)"
                    R"( "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
        UseNullDevice();
    }

    // The visible window of the process with this geometry ("WxH+X+Y" as xwininfo gives its
    // parts); empty when there is none.
    std::string VisibleWindow(const ChildProcess& player, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h) const {
        std::istringstream lines(WindowsOf(player));
        for (std::string id; std::getline(lines, id);) {
            const std::string info = id.empty() ? std::string() : WindowInfo(id);
            if (Field(info, "Absolute upper-left X:") == x && Field(info, "Absolute upper-left Y:") == y &&
                Field(info, "Width:") == w && Field(info, "Height:") == h)
                return id;
        }
        return {};
    }
    // Waits (bounded) until the window with the geometry shows, or with `shown` false until none does.
    std::string WaitWindow(const ChildProcess& player, bool shown, std::int32_t x, std::int32_t y,
                           std::int32_t w, std::int32_t h) const {
        std::string found;
        WaitFor([&] {
            const std::string id = VisibleWindow(player, x, y, w, h);
            if (id.empty() != shown) found = shown ? id : "gone";
            return !found.empty();
        });
        return found;
    }

    std::string track_;
};

TEST_F(MiniPlayerDesktopTest, TheModeButtonsSwapThePlayersAndTheProgramRemembersTheMiniPlayer) {
    auto player = StartPlayer({track_});
    ASSERT_FALSE(WaitWindow(*player, true, 338, 98, 304, 68).empty()) << player->Stderr();

    // The main player's mode button (w - 37, 4), 15 x 15.
    ClickAt(338 + 267 + 7, 98 + 4 + 7);
    const std::string mini = WaitWindow(*player, true, 338, 98, 304, 24);
    ASSERT_FALSE(mini.empty()) << player->Stderr();
    EXPECT_EQ(WaitWindow(*player, false, 338, 98, 304, 68), "gone");

    // The bar as the desktop holds it, once its opening is over and, the pointer resting away from
    // it, the elapsed time has come back at its left end.
    PointerAt(900, 600);
    XwdPicture picture;
    bool drawn = false;
    for (int i = 0; i < 250 && !drawn; ++i) {
        std::size_t covered = 0;
        if (DumpWindow(mini, picture) && picture.w == 304) {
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
    KeepArtefact(pixels, picture.w, picture.h, "mini-player.png");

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
