#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/http/UrlText.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"
#include "tests/support/XvfbDesktop.h"

// The lyric download dialog of the running player on a real X desktop against the test service
// as the lyric server: the lyric panel's menu opens it on the playing track, it searches at once
// for the track's title, artist and album, a click on the result previews its lyric and pictures,
// and "下载" stores them with the entry and shows the lyric in the panel. Every wait is a bounded
// hang guard stepped by what the screen shows.
namespace {

// The lyric panel's client area in the main mode's default layout.
constexpr int kPanelX = 340, kPanelY = 182, kPanelW = 300, kPanelH = 204;
// The 350 x 640 dialog centred on the 1024 x 768 screen.
constexpr int kDialogX = 337, kDialogY = 64;

class LyricDialogDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = XvfbDesktop::MissingTool({"xdotool"});
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        service_ = std::make_unique<TestService>(dir_.path());
        ASSERT_TRUE(service_->running());
        WavOptions wav;
        wav.rate = 48000;
        song_ = dir_.Write("album/song.wav", MakeWavWithFrames(wav, 48000 * 180));
        dir_.Write("data/KELVARO/LOCAL/audition.locallist",
                   R"({"tracks":[{"filename":")" + song_ +
                       R"(","title":"晴天","artist":"歌手","album":"专辑","duration":180000}],"focus":0})");
        // The list plays at the start; the automatic download stays off, so only the dialog fetches.
        dir_.Write("data/KELVARO/SYSTEM/CONFIG",
                   R"({"version": 4096, "autodown_lyric": false, "autoplaywhenstart": true,)"
                   R"( "last_node": {"type": 7, "id": "audition.locallist", "name": "默认", "track": 0},)"
                   R"( "layout": {"00v": false, "01v": false, "04v": false}})");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" +
                               dir_.File("device.raw") + "\"\n  format \"raw\"\n}\n");
    }
    void Run(std::vector<std::string> args) { ASSERT_EQ(desktop_->Run(std::move(args)), 0); }
    void ClickAt(int x, int y, int button = 1) {
        Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
    }
    bool WaitForWindow(const std::string& title, bool shown = true, int rounds = 1500) {
        for (int i = 0; i < rounds; ++i) {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out);
            if (out.empty() != shown) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    // Waits until the panel's own window is on the screen at its place (bounded): until then only
    // the strips of its opening frame are there.
    bool WaitPanelMapped() {
        const std::string size = "Geometry: " + std::to_string(kPanelW) + "x" + std::to_string(kPanelH);
        const std::string place = "Position: " + std::to_string(kPanelX) + "," + std::to_string(kPanelY);
        for (int i = 0; i < 500; ++i) {
            std::string out;
            desktop_->Run({"xdotool", "search", "--onlyvisible", "--class", "kelvaro", "getwindowgeometry", "%@"},
                          &out);
            if (out.find(size) != std::string::npos && out.find(place) != std::string::npos) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    // Waits until the screen area holds more than one colour (bounded).
    bool WaitDrawn(int x0, int y0, int w, int h) {
        for (int i = 0; i < 500; ++i) {
            XwdPicture screen;
            if (desktop_->ReadScreen(screen)) {
                for (int y = y0; y < y0 + h; ++y)
                    for (int x = x0; x < x0 + w; ++x)
                        if (screen.At(x, y) != screen.At(x0, y0)) return true;
            }
            platform::SleepMs(20);
        }
        return false;
    }
    // The panel's lyric highlight (the action colour) shows (bounded).
    bool WaitHighlight() {
        for (int i = 0; i < 600; ++i) {
            XwdPicture screen;
            if (desktop_->ReadScreen(screen)) {
                int n = 0;
                for (int y = kPanelY; y < kPanelY + 134; ++y)
                    for (int x = kPanelX; x < kPanelX + kPanelW; ++x) {
                        const std::uint32_t p = screen.At(x, y);
                        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                        n += r > 170 && g > 90 && g < 200 && b < 110 && r > b + 100;
                    }
                if (n > 20) return true;
            }
            platform::SleepMs(25);
        }
        return false;
    }
    void Keep(int x0, int y0, int w, int h, const std::string& name) {
        std::vector<std::uint32_t> pixels, previous;
        for (int i = 0; i < 100 && (pixels.empty() || pixels != previous); ++i) {
            previous = pixels;
            platform::SleepMs(80);
            XwdPicture screen;
            if (!desktop_->ReadScreen(screen)) continue;
            pixels.assign(static_cast<std::size_t>(w) * h, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | screen.At(x0 + x, y0 + y);
        }
        const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(platform::WritePngFile(folder + "/" + name, pixels.data(), w, h));
    }
    int CountRequests(const std::string& path) const {
        int n = 0;
        for (const auto& r : service_->ParsedRequests()) n += r.path == path;
        return n;
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::unique_ptr<TestService> service_;
    std::string song_, alsa_;
};

TEST_F(LyricDialogDesktopTest, ThePanelMenuOpensTheSearchForThePlayingTrackAndDownloadShowsItsLyric) {
    ChildProcess player(ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"},
                                              .env = {{"DISPLAY", desktop_->display()},
                                                      {"QT_QPA_PLATFORM", "xcb"},
                                                      {"HOME", dir_.path()},
                                                      {"XDG_DATA_HOME", dir_.File("data")},
                                                      {"XDG_RUNTIME_DIR", dir_.path()},
                                                      {"KELVARO_API_BASE", ""},
                                                      {"KELVARO_LYRIC_BASE", service_->base()},
                                                      {"KELVARO_LYRIC_KEY", TestService::kLyricKey},
                                                      {"ALSA_CONFIG_PATH", alsa_}}});
    ASSERT_TRUE(WaitForWindow("KELVARO 3")) << player.Stderr();
    // The track plays once the device receives sound.
    struct stat device {};
    for (int i = 0;
         i < 1000 && (::stat(dir_.File("device.raw").c_str(), &device) != 0 || device.st_size == 0); ++i)
        platform::SleepMs(20);
    ASSERT_GT(device.st_size, 0) << player.Stderr();

    // The panel maps once its frame has opened; a press before that finds only the desktop.
    ASSERT_TRUE(WaitPanelMapped()) << player.Stderr();
    // The panel's menu at the pointer: "下载歌词" is its first row. A menu that a loaded desktop
    // closed again before the click (its focus moving on the press) is opened once more.
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        ClickAt(kPanelX + 150, kPanelY + 100, 3);
        platform::SleepMs(600);
        ClickAt(kPanelX + 150 + 30, kPanelY + 100 + 11);
        opened = WaitForWindow("下载歌词", true, 300);
    }
    if (!opened) Keep(0, 0, 1024, 768, "lyric-dialog-not-opened.png");
    ASSERT_TRUE(opened) << player.Stderr();

    // It searched at once for what the boxes hold: the track's title, artist and album.
    for (int i = 0; i < 500 && CountRequests("/0.2/") == 0; ++i) platform::SleepMs(20);
    std::string query;
    for (const auto& r : service_->ParsedRequests())
        if (r.path == "/0.2/") query = r.query;
    std::string title = "ti=", artist = "ar=", album = "al=";
    AppendPercentEncoded(title, u"晴天");
    AppendPercentEncoded(artist, u"歌手");
    AppendPercentEncoded(album, u"专辑");
    EXPECT_NE(query.find(title), std::string::npos) << query;
    EXPECT_NE(query.find(artist), std::string::npos) << query;
    EXPECT_NE(query.find(album), std::string::npos) << query;

    // The result's row, clicked: the fetch, then the preview of its lyric and pictures.
    ASSERT_TRUE(WaitDrawn(kDialogX + 10, kDialogY + 93, 150, 16)) << player.Stderr();
    ClickAt(kDialogX + 175, kDialogY + 91 + 30);
    ASSERT_TRUE(WaitDrawn(kDialogX + 20, kDialogY + 340, 310, 140)) << player.Stderr();
    ASSERT_TRUE(WaitDrawn(kDialogX + 12, kDialogY + 507, 78, 78)) << player.Stderr();
    Keep(kDialogX - 30, kDialogY - 30, 410, 700, "lyric-dialog.png");

    // "下载": the dialog closes and the panel shows the lyric at the playing line.
    ClickAt(kDialogX + 220, kDialogY + 620);
    ASSERT_TRUE(WaitForWindow("下载歌词", false)) << player.Stderr();
    EXPECT_TRUE(WaitHighlight()) << player.Stderr();
    Keep(kPanelX - 20, kPanelY - 40, kPanelW + 40, kPanelH + 60, "lyric-dialog-applied.png");

    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
    // The entry keeps the lyric and the two pictures, all in the data folder.
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find(R"("lyric":")" + dir_.File("data/KELVARO/LYRIC/")), std::string::npos) << list;
    EXPECT_NE(list.find(R"("album_pic":")" + dir_.File("data/KELVARO/IMAGE/ALBUM/")), std::string::npos)
        << list;
    EXPECT_NE(list.find(R"("artist_pic":")" + dir_.File("data/KELVARO/IMAGE/ARTIST/")), std::string::npos)
        << list;
    EXPECT_TRUE(std::filesystem::exists(dir_.File("data/KELVARO/LYRIC/歌手 - 晴天.LRC")));
}

}  // namespace
