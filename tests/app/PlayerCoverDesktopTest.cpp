#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"
#include "tests/support/XvfbDesktop.h"

// The player started on a file whose folder holds a cover picture: the main player's picture
// panel shows the cover. Every wait is a bounded hang guard stepped by what the player shows.
namespace {

constexpr std::uint32_t kCoverColour = 0xE03020;

class PlayerCoverDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwd", "ffmpeg"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        WavOptions wav;
        wav.rate = 48000;
        song_ = dir_.Write("album/song.wav", MakeWavWithFrames(wav, 48000 * 20));
        dir_.Write("album/song.lrc", "[ti:song]\n[00:00.50]第一行\n[00:05.00]第二行\n");
        // A real JPEG of one colour, as a folder of music would hold it.
        ASSERT_EQ(
            desktop_->Run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=0xE03020:s=96x96",
                           "-frames:v", "1", "-y", dir_.File("album/cover.jpg")}),
            0);
        // The pictures beside a track are shown when the user keeps "display_localpic" on.
        dir_.Write(
            "data/KELVARO/SYSTEM/CONFIG",
            R"({"version": 4096, "display_localpic": true, "layout": {"00v": false, "01v": false, "04v": false}})");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" +
                               dir_.File("device.raw") + "\"\n  format \"raw\"\n}\n");
    }

    // The X window id of the player window, once it is mapped (bounded).
    std::string WaitForWindow() {
        for (int i = 0; i < 1500; ++i) {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^KELVARO 3$"}, &out);
            if (!out.empty()) return out.substr(0, out.find('\n'));
            platform::SleepMs(20);
        }
        return {};
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string song_, alsa_;
};

// The cover's red well above its green and blue, drawn over the body.
bool ShowsCover(std::uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 140 && r > g + 80 && r > b + 80;
}

TEST_F(PlayerCoverDesktopTest, TheCoverBesideThePlayedFileShowsInTheMainPlayer) {
    ChildProcess player(ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", song_},
                                              .env = {{"DISPLAY", desktop_->display()},
                                                      {"QT_QPA_PLATFORM", "xcb"},
                                                      {"HOME", dir_.path()},
                                                      {"XDG_DATA_HOME", dir_.File("data")},
                                                      {"XDG_RUNTIME_DIR", dir_.path()},
                                                      {"KELVARO_API_BASE", ""},
                                                      {"ALSA_CONFIG_PATH", alsa_}}});
    const std::string id = WaitForWindow();
    ASSERT_FALSE(id.empty()) << player.Stderr();

    // The picture panel lies at (13, 4, 60, 60) of the window, its picture 2 px inside. The
    // blend onto the cover takes a second; the window is read until it shows (bounded).
    const std::string shot = dir_.File("window.xwd");
    XwdPicture picture;
    const std::vector<std::pair<int, int>> probes = {{43, 34}, {20, 12}, {66, 56}, {20, 56}, {66, 12}};
    bool shown = false;
    // Bounded by time as well, since each dump is a process of its own and slow on a busy machine.
    const std::uint64_t until = platform::NowMs() + 30000;
    for (int i = 0; i < 300 && !shown && platform::NowMs() < until; ++i) {
        if (i > 0) platform::SleepMs(50);
        if (desktop_->Run({"xwd", "-id", id, "-silent", "-out", shot}) != 0 || !picture.Load(shot)) continue;
        shown = true;
        for (const auto& [x, y] : probes) shown = shown && ShowsCover(picture.At(x, y));
    }
    ASSERT_GT(picture.w, 0);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.w) * picture.h);
    for (std::int32_t y = 0; y < picture.h; ++y)
        for (std::int32_t x = 0; x < picture.w; ++x)
            pixels[static_cast<std::size_t>(y) * picture.w + x] = picture.At(x, y);
    const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    EXPECT_TRUE(
        platform::WritePngFile(folder + "/main-player-cover.png", pixels.data(), picture.w, picture.h));
    for (const auto& [x, y] : probes)
        EXPECT_TRUE(ShowsCover(picture.At(x, y))) << x << "," << y << ": " << std::hex << picture.At(x, y);
    if (!shown) ADD_FAILURE() << "the player said:\n" << player.Stderr();
    // Outside the panel the body is no cover.
    EXPECT_FALSE(ShowsCover(picture.At(150, 60)));

    // The exit button (w - 22, 4) ends the program.
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(338 + 282 + 7),
                             std::to_string(98 + 4 + 7), "click", "1"}),
              0);
    EXPECT_EQ(player.Wait(30000), std::optional<int>(0)) << player.Stderr();
}

}  // namespace
