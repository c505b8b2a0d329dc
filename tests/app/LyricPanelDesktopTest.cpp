#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"
#include "tests/support/XvfbDesktop.h"

// The player started on a file with a lyric file beside it: the lyric panel, open in the main
// mode's default layout, highlights the line being played and moves on with the position. Every
// wait is a bounded hang guard stepped by what the screen shows.
namespace {

// The panel's client area on the screen: its default place.
constexpr int kPanelX = 340, kPanelY = 182, kPanelW = 300, kPanelH = 204;
// Above the track overlay.
constexpr int kLyricBottom = 134;

class LyricPanelDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        WavOptions wav;
        wav.rate = 48000;
        song_ = dir_.Write("album/song.wav", MakeWavWithFrames(wav, 48000 * 20));
        // A short line of six wide characters, then a long Latin one.
        dir_.Write("album/song.lrc",
                   "[ti:song]\n[00:00.50]月光洒在窗前\n[00:04.00]Every night I dream of you again\n");
        dir_.Write("data/KELVARO/SYSTEM/CONFIG", R"({"version": 4096})");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" +
                               dir_.File("device.raw") + "\"\n  format \"raw\"\n}\n");
    }

    // The bounds of the pixels in the highlight colour (the action colour 0xFFA040) over the lyric
    // area; empty (w 0) when there are none.
    struct Box {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
        int w() const { return x1 < x0 ? 0 : x1 - x0 + 1; }
        int h() const { return y1 < y0 ? 0 : y1 - y0 + 1; }
    };
    static bool IsHighlight(std::uint32_t argb) {
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        return r > 170 && g > 90 && g < 200 && b < 110 && r > b + 100;
    }
    static Box HighlightBox(const XwdPicture& screen) {
        Box box;
        for (int y = kPanelY; y < kPanelY + kLyricBottom; ++y)
            for (int x = kPanelX; x < kPanelX + kPanelW; ++x) {
                if (!IsHighlight(screen.At(x, y))) continue;
                box.x0 = std::min(box.x0, x);
                box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y);
                box.y1 = std::max(box.y1, y);
                ++box.count;
            }
        return box;
    }
    // Reads the screen until the highlight is one line of text of a width the test accepts
    // (bounded); the last screen read stays in `screen`.
    Box WaitForHighlight(XwdPicture& screen, int minWidth, int maxWidth) {
        Box box;
        for (int i = 0; i < 600; ++i) {
            if (i > 0) platform::SleepMs(25);
            if (!desktop_->ReadScreen(screen)) continue;
            box = HighlightBox(screen);
            if (box.w() >= minWidth && box.w() <= maxWidth && box.h() > 6 && box.h() <= 24) return box;
        }
        return box;
    }
    void KeepPanel(const XwdPicture& screen, const std::string& name) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPanelW + 40) * (kPanelH + 60));
        for (int y = 0; y < kPanelH + 60; ++y)
            for (int x = 0; x < kPanelW + 40; ++x)
                pixels[static_cast<std::size_t>(y) * (kPanelW + 40) + x] =
                    screen.At(kPanelX - 20 + x, kPanelY - 40 + y);
        const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(platform::WritePngFile(folder + "/" + name, pixels.data(), kPanelW + 40, kPanelH + 60));
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string song_, alsa_;
};

TEST_F(LyricPanelDesktopTest, ThePanelHighlightsThePlayedLineAndMovesOnWithThePosition) {
    ChildProcess player(ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro", song_},
                                              .env = {{"DISPLAY", desktop_->display()},
                                                      {"QT_QPA_PLATFORM", "xcb"},
                                                      {"HOME", dir_.path()},
                                                      {"XDG_DATA_HOME", dir_.File("data")},
                                                      {"XDG_RUNTIME_DIR", dir_.path()},
                                                      {"KELVARO_API_BASE", ""},
                                                      {"ALSA_CONFIG_PATH", alsa_}}});
    // The first line: six wide characters, one line high, beside where the picture would be.
    XwdPicture first;
    const Box short_line = WaitForHighlight(first, 40, 120);
    KeepPanel(first, "lyric-panel-first-line.png");
    ASSERT_GE(short_line.w(), 40) << player.Stderr();
    ASSERT_LE(short_line.w(), 120) << short_line.w();

    // At 4 s the long Latin line takes the highlight: the highlighted area widens.
    XwdPicture second;
    const Box long_line = WaitForHighlight(second, short_line.w() + 40, kPanelW);
    KeepPanel(second, "lyric-panel-second-line.png");
    EXPECT_GE(long_line.w(), short_line.w() + 40) << short_line.w() << " then " << long_line.w();

    // The main player's exit button (w - 22, 4) ends the program.
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(338 + 282 + 7),
                             std::to_string(98 + 4 + 7), "click", "1"}),
              0);
    EXPECT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
}

}  // namespace
