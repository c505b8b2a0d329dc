#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/ScreenArtefacts.h"

// The player started on a file with a lyric file beside it: the lyric panel, open in the main
// mode's default layout, highlights the line being played and moves on with the position. Every
// wait is a bounded hang guard stepped by what the screen shows.
namespace {

// The panel's client area on the screen: its default place.
constexpr int kPanelX = 340, kPanelY = 182, kPanelW = 300, kPanelH = 204;
// Above the track overlay.
constexpr int kLyricBottom = 134;

class LyricPanelDesktopTest : public PlayerDesktop {
protected:
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        song_ = WriteSong("album/song.wav", 20);
        // A short line of six wide characters, then a long Latin one.
        dir_.Write("album/song.lrc",
                   "[ti:song]\n[00:00.50]月光洒在窗前\n[00:04.00]Every night I dream of you again\n");
        WriteConfig(R"({"version": 4096})");
        UseFileDevice();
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
        WaitFor([&] {
            if (!desktop_->ReadScreen(screen)) return false;
            box = HighlightBox(screen);
            return box.w() >= minWidth && box.w() <= maxWidth && box.h() > 6 && box.h() <= 24;
        });
        return box;
    }
    static void KeepPanel(const XwdPicture& screen, const std::string& name) {
        KeepArtefact(OpaquePixels(screen, kPanelX - 20, kPanelY - 40, kPanelW + 40, kPanelH + 60),
                     kPanelW + 40, kPanelH + 60, name);
    }

    std::string song_;
};

TEST_F(LyricPanelDesktopTest, ThePanelHighlightsThePlayedLineAndMovesOnWithThePosition) {
    auto player = StartPlayer({song_});
    // The first line: six wide characters, one line high, beside where the picture would be.
    XwdPicture first;
    const Box short_line = WaitForHighlight(first, 40, 120);
    KeepPanel(first, "lyric-panel-first-line.png");
    ASSERT_GE(short_line.w(), 40) << player->Stderr();
    ASSERT_LE(short_line.w(), 120) << short_line.w();

    // At 4 s the long Latin line takes the highlight: the highlighted area widens.
    XwdPicture second;
    const Box long_line = WaitForHighlight(second, short_line.w() + 40, kPanelW);
    KeepPanel(second, "lyric-panel-second-line.png");
    EXPECT_GE(long_line.w(), short_line.w() + 40) << short_line.w() << " then " << long_line.w();

    // The main player's exit button (w - 22, 4) ends the program.
    ClickAt(kExitX, kExitY);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

}  // namespace
