#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/ScreenArtefacts.h"

// The player started on a file whose folder holds a cover picture: the main player's picture
// panel shows the cover. Every wait is a bounded hang guard stepped by what the player shows.
namespace {

constexpr std::uint32_t kCoverColour = 0xE03020;

class PlayerCoverDesktopTest : public PlayerDesktop {
protected:
    PlayerCoverDesktopTest() : PlayerDesktop({"xwd", "ffmpeg"}) {}
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        song_ = WriteSong("album/song.wav", 20);
        dir_.Write("album/song.lrc", "[ti:song]\n[00:00.50]第一行\n[00:05.00]第二行\n");
        // A real JPEG of one colour, as a folder of music would hold it.
        ASSERT_EQ(
            desktop_->Run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=0xE03020:s=96x96",
                           "-frames:v", "1", "-y", dir_.File("album/cover.jpg")}),
            0);
        // The pictures beside a track are shown when the user keeps "display_localpic" on.
        WriteConfig(
            R"({"version": 4096, "display_localpic": true, "layout": {"00v": false, "01v": false, "04v": false}})");
        UseFileDevice();
    }

    std::string song_;
};

// The cover's red well above its green and blue, drawn over the body.
bool ShowsCover(std::uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 140 && r > g + 80 && r > b + 80;
}

TEST_F(PlayerCoverDesktopTest, TheCoverBesideThePlayedFileShowsInTheMainPlayer) {
    auto player = StartPlayer({song_});
    const std::string id = WaitForWindow("KELVARO 3");
    ASSERT_FALSE(id.empty()) << Report(*player);

    // The picture panel lies at (13, 4, 60, 60) of the window, its picture 2 px inside. The
    // blend onto the cover takes a second; the window is read until it shows (bounded).
    XwdPicture picture;
    const std::vector<std::pair<int, int>> probes = {{43, 34}, {20, 12}, {66, 56}, {20, 56}, {66, 12}};
    bool shown = false;
    // Bounded by time as well, since each dump is a process of its own and slow on a busy machine.
    const std::uint64_t until = platform::NowMs() + 30000;
    for (int i = 0; i < 300 && !shown && platform::NowMs() < until; ++i) {
        if (i > 0) platform::SleepMs(50);
        if (!DumpWindow(id, picture)) continue;
        shown = true;
        for (const auto& [x, y] : probes) shown = shown && ShowsCover(picture.At(x, y));
    }
    ASSERT_GT(picture.w, 0);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.w) * picture.h);
    for (std::int32_t y = 0; y < picture.h; ++y)
        for (std::int32_t x = 0; x < picture.w; ++x)
            pixels[static_cast<std::size_t>(y) * picture.w + x] = picture.At(x, y);
    KeepArtefact(pixels, picture.w, picture.h, "main-player-cover.png");
    for (const auto& [x, y] : probes)
        EXPECT_TRUE(ShowsCover(picture.At(x, y))) << x << "," << y << ": " << std::hex << picture.At(x, y);
    if (!shown) ADD_FAILURE() << "the player said:\n" << player->Stderr();
    // Outside the panel the body is no cover.
    EXPECT_FALSE(ShowsCover(picture.At(150, 60)));

    // The exit button (w - 22, 4) ends the program.
    ClickAt(kExitX, kExitY);
    EXPECT_EQ(player->Wait(30000), std::optional<int>(0)) << player->Stderr();
}

}  // namespace
