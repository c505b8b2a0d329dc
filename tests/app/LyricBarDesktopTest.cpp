#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PixelBlend.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/ScreenArtefacts.h"

// The player started in mini player mode on a file with an LRC beside it: the mini lyric bar shows
// the lyrics, and over the desktop only its glowing text is opaque while its body lets the desktop
// through. Every wait is a bounded hang guard stepped by what the desktop shows.
namespace {

class LyricBarDesktopTest : public PlayerDesktop {
protected:
    LyricBarDesktopTest() : PlayerDesktop({"xwd", "ffplay"}) {}
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        song_ = WriteSong("album/song.wav", 20);
        dir_.Write("album/song.lrc", "[ti:song]\n[00:00.50]第一行歌词 The first line\n[00:06.00]第二行\n");
        WriteConfig(R"({"version": 4096, "minibar": true})");
        UseFileDevice();
    }

    // The X window id of the bar: the program's mapped window of the bar's size (bounded).
    std::string WaitForBar() {
        std::string bar;
        WaitFor([&] {
            std::string out;
            Xdotool({"search", "--onlyvisible", "--class", "kelvaro"}, &out);
            std::istringstream ids(out);
            for (std::string id; std::getline(ids, id);) {
                const std::string info = WindowInfo(id);
                if (Field(info, "Width:") == 304 && Field(info, "Height:") == 24 &&
                    Field(info, "Absolute upper-left X:") == 338 &&
                    Field(info, "Absolute upper-left Y:") == 180)
                    bar = id;
            }
            return !bar.empty();
        });
        return bar;
    }

    std::string song_;
};

constexpr std::uint32_t kBackdrop = 0xE03020;

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

TEST_F(LyricBarDesktopTest, TheBarShowsThePlayingLyricsAndLetsTheDesktopThroughAroundTheText) {
    // A plain red window behind the bar's place: the bar is seen over a colour of its own.
    const std::unique_ptr<ChildProcess> backdrop =
        desktop_->Start({"ffplay", "-loglevel", "error", "-an", "-noborder", "-left", "280", "-top", "150",
                         "-f", "lavfi", "-i", "color=c=0xE03020:s=420x90"});
    XwdPicture screen;
    bool red = false;
    for (int i = 0; i < 500 && !red; ++i) {
        if (i > 0) platform::SleepMs(20);
        red = desktop_->ReadScreen(screen) && ChannelDistance(screen.At(300, 200), kBackdrop) <= 8 &&
              ChannelDistance(screen.At(680, 170), kBackdrop) <= 8;
    }
    ASSERT_TRUE(red) << "the red window does not show";

    auto player = StartPlayer({song_});
    const std::string id = WaitForBar();
    ASSERT_FALSE(id.empty()) << player->Stderr();

    // The strip (8, 3, 288 x 18) fades in once the lyrics play: its glowing text is opaque.
    XwdPicture bar;
    const auto opaqueText = [&] {
        int n = 0;
        for (std::int32_t y = 3; y < 21; ++y)
            for (std::int32_t x = 8; x < 296; ++x)
                if ((bar.At(x, y) >> 24) >= 250) ++n;
        return n;
    };
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
        if (i > 0) platform::SleepMs(50);
        shown = DumpWindow(id, bar) && bar.w == 304 && opaqueText() > 40;
    }
    ASSERT_TRUE(shown) << "the bar shows no lyrics; " << player->Stderr();
    // Taken again so that the bar's own pixels and the screen belong to the same frame.
    ASSERT_TRUE(DumpWindow(id, bar));
    ASSERT_TRUE(desktop_->ReadScreen(screen));

    // The screen around the bar is kept as an artefact of the build.
    const std::int32_t ax = 338 - 20, ay = 180 - 12, aw = 304 + 40, ah = 24 + 24;
    KeepArtefact(OpaquePixels(screen, ax, ay, aw, ah), aw, ah, "lyric-bar.png");

    // The desktop beside the bar is the red window.
    ASSERT_LE(ChannelDistance(screen.At(338 - 10, 192), kBackdrop), 8);
    ASSERT_LE(ChannelDistance(screen.At(338 + 304 + 10, 192), kBackdrop), 8);
    // Where the row never reaches (below the strip, and the faded ends of the strip, where the
    // text is hidden before its glow is grown), the bar is translucent and the screen shows the
    // red blended under its pixels; the body is neither dropped nor shown opaque.
    std::vector<std::pair<int, int>> points;
    for (std::int32_t x = 12; x < 292; x += 8) points.push_back({x, 22});
    for (std::int32_t y = 5; y < 20; y += 3) {
        points.push_back({10, y});
        points.push_back({12, y});
        points.push_back({295, y});
        points.push_back({293, y});
    }
    for (const auto& [x, y] : points) {
        const std::uint32_t own = bar.At(x, y);
        const std::uint32_t alpha = own >> 24;
        const std::uint32_t shownPixel = screen.At(338 + x, 180 + y) & 0xFFFFFFu;
        EXPECT_GT(alpha, 8u) << x << "," << y;
        EXPECT_LT(alpha, 240u) << x << "," << y;
        EXPECT_LE(ChannelDistance(shownPixel, Over(own, kBackdrop)), 4)
            << x << "," << y << std::hex << " own " << own << " shown " << shownPixel;
        EXPECT_GT(ChannelDistance(shownPixel, own & 0xFFFFFFu), 16)
            << x << "," << y << ": the red does not come through";
    }
    // The text stands opaque in the strip.
    EXPECT_GT(opaqueText(), 40);

    // Mini player mode shows the mini player above the bar; its exit button (w - 17, 4) ends the
    // program, the bar closing with it.
    ClickAt(338 + 287 + 4, 98 + 4 + 4);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

}  // namespace
