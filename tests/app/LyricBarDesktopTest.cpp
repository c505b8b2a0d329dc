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

// The player started in mini player mode on a file with an LRC beside it: the mini lyric bar shows
// the lyrics, and over the desktop only its glowing text is opaque while its body lets the desktop
// through. Every wait is a bounded hang guard stepped by what the desktop shows.
namespace {

class LyricBarDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwd", "xwininfo", "ffplay"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        WavOptions wav;
        wav.rate = 48000;
        song_ = dir_.Write("album/song.wav", MakeWavWithFrames(wav, 48000 * 20));
        dir_.Write("album/song.lrc", "[ti:song]\n[00:00.50]第一行歌词 The first line\n[00:06.00]第二行\n");
        dir_.Write("data/KELVARO/SYSTEM/CONFIG", R"({"version": 4096, "minibar": true})");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" +
                               dir_.File("device.raw") + "\"\n  format \"raw\"\n}\n");
    }

    static int Field(const std::string& info, const std::string& name) {
        const std::size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    }

    // The X window id of the bar: the program's mapped window of the bar's size (bounded).
    std::string WaitForBar() {
        for (int i = 0; i < 1500; ++i) {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--class", "kelvaro"}, &out);
            std::istringstream ids(out);
            for (std::string id; std::getline(ids, id);) {
                std::string info;
                if (desktop_->Run({"xwininfo", "-id", id}, &info) != 0) continue;
                if (Field(info, "Width:") == 304 && Field(info, "Height:") == 24 &&
                    Field(info, "Absolute upper-left X:") == 338 &&
                    Field(info, "Absolute upper-left Y:") == 180)
                    return id;
            }
            platform::SleepMs(20);
        }
        return {};
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string song_, alsa_;
};

// What a compositing desktop shows of a premultiplied pixel over an opaque backdrop.
std::uint32_t Over(std::uint32_t premultiplied, std::uint32_t backdrop) {
    const std::uint32_t inv = 255 - (premultiplied >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c =
            ((premultiplied >> shift) & 0xFF) + (((backdrop >> shift) & 0xFF) * inv + 127) / 255;
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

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

    ChildProcess player(ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", song_},
                                              .env = {{"DISPLAY", desktop_->display()},
                                                      {"QT_QPA_PLATFORM", "xcb"},
                                                      {"HOME", dir_.path()},
                                                      {"XDG_DATA_HOME", dir_.File("data")},
                                                      {"XDG_RUNTIME_DIR", dir_.path()},
                                                      {"KELVARO_API_BASE", ""},
                                                      {"ALSA_CONFIG_PATH", alsa_}}});
    const std::string id = WaitForBar();
    ASSERT_FALSE(id.empty()) << player.Stderr();

    // The strip (8, 3, 288 x 18) fades in once the lyrics play: its glowing text is opaque.
    const std::string shot = dir_.File("bar.xwd");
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
        shown = desktop_->Run({"xwd", "-id", id, "-silent", "-out", shot}) == 0 && bar.Load(shot) &&
                bar.w == 304 && opaqueText() > 40;
    }
    ASSERT_TRUE(shown) << "the bar shows no lyrics; " << player.Stderr();
    // Taken again so that the bar's own pixels and the screen belong to the same frame.
    ASSERT_EQ(desktop_->Run({"xwd", "-id", id, "-silent", "-out", shot}), 0);
    ASSERT_TRUE(bar.Load(shot));
    ASSERT_TRUE(desktop_->ReadScreen(screen));

    // The screen around the bar is kept as an artefact of the build.
    const std::int32_t ax = 338 - 20, ay = 180 - 12, aw = 304 + 40, ah = 24 + 24;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(aw) * ah);
    for (std::int32_t y = 0; y < ah; ++y)
        for (std::int32_t x = 0; x < aw; ++x)
            pixels[static_cast<std::size_t>(y) * aw + x] = screen.At(ax + x, ay + y) | 0xFF000000u;
    const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    EXPECT_TRUE(platform::WritePngFile(folder + "/lyric-bar.png", pixels.data(), aw, ah));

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
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(338 + 287 + 4),
                             std::to_string(98 + 4 + 4), "click", "1"}),
              0);
    EXPECT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
}

}  // namespace
