#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The music list window of the running player on a real X desktop: the main player's list button
// opens it where the settings put it, and closes it again; its place is in the settings after
// exit. Every wait is a bounded hang guard stepped by what the player does.
namespace {

class MusicListDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool", "xwininfo"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
    }
    std::unique_ptr<ChildProcess> StartPlayer() {
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"},
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"KELVARO_API_BASE", ""},
                                          {"ALSA_CONFIG_PATH", "/dev/null"}}});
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
    }
    static int Field(const std::string& info, const std::string& name) {
        const std::size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
};

TEST_F(MusicListDesktopTest, TheListButtonOpensTheWindowWhereTheSettingsPutItAndClosesIt) {
    // Closed at the start, with a place of its own.
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "layout": {"01v": false, "01x": 500, "01y": 300, "01w": 420, "01h": 280}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    EXPECT_EQ(WaitForWindow("音乐列表", false), "gone");

    // The list button at (w - 23, h - 21) of the 304 x 68 bar at (338, 98), shown on hover.
    const std::int32_t bx = 338 + 304 - 23 + 8, by = 98 + 68 - 21 + 8;
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(bx - 40), std::to_string(by)}), 0);
    ClickAt(bx, by);
    const std::string id = WaitForWindow("音乐列表");
    ASSERT_FALSE(id.empty()) << player->Stderr();
    std::string info;
    ASSERT_EQ(desktop_->Run({"xwininfo", "-id", id}, &info), 0);
    EXPECT_EQ(Field(info, "Absolute upper-left X:"), 500) << info;
    EXPECT_EQ(Field(info, "Absolute upper-left Y:"), 300) << info;
    EXPECT_EQ(Field(info, "Width:"), 420) << info;
    EXPECT_EQ(Field(info, "Height:"), 280) << info;

    // The screen once the opening zoom and fade are over: two reads a moment apart agree.
    const std::int32_t x0 = 500 - 10, y0 = 300 - 30, w = 420 + 20, h = 280 + 40;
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
    EXPECT_TRUE(platform::WritePngFile(folder + "/music-list-window.png", pixels.data(), w, h));

    // The button again closes it; the exit button (w - 22, 4) ends the program, which keeps the
    // window's place and its closed state.
    ClickAt(bx, by);
    EXPECT_EQ(WaitForWindow("音乐列表", false), "gone");
    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find(R"("01v":false)"), std::string::npos) << config;
    EXPECT_NE(config.find(R"("01x":500)"), std::string::npos) << config;
    EXPECT_NE(config.find(R"("01w":420)"), std::string::npos) << config;
}

}  // namespace
