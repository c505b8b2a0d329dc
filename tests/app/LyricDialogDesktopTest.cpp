#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/http/UrlText.h"
#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"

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

class LyricDialogDesktopTest : public PlayerDesktop {
protected:
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        service_ = std::make_unique<TestService>(dir_.path());
        ASSERT_TRUE(service_->running());
        song_ = WriteSong("album/song.wav", 180);
        dir_.Write("data/KELVARO/LOCAL/audition.locallist",
                   R"({"tracks":[{"filename":")" + song_ +
                       R"(","title":"晴天","artist":"歌手","album":"专辑","duration":180000}],"focus":0})");
        // The list plays at the start; the automatic download stays off, so only the dialog fetches.
        WriteConfig(R"({"version": 4096, "autodown_lyric": false, "autoplaywhenstart": true,)"
                    R"( "last_node": {"type": 7, "id": "audition.locallist", "name": "默认", "track": 0},)"
                    R"( "layout": {"00v": false, "01v": false, "04v": false}})");
        UseFileDevice();
        // The lyric the search's result points at has a line every five seconds of the track, so
        // that one is current whenever "下载" comes: the built-in one ends 15 s in, which a
        // loaded machine is past before it gets there, and the panel then rightly shows the
        // picture alone.
        std::string lrc = "[ti:晴天]\n[ar:歌手]\n";
        for (int s = 1; s < 180; s += 5) {
            char stamp[16];
            std::snprintf(stamp, sizeof stamp, "[%02d:%02d.00]", s / 60, s % 60);
            lrc += std::string(stamp) + "第" + std::to_string(s / 5 + 1) + "行 晴天\n";
        }
        std::ofstream(service_->filesFolder() + "lyric.lrc", std::ios::binary) << lrc;
        ASSERT_TRUE(
            service_->SetAnswer("/files/gen/lyric.lrc", R"({"file": "lyric.lrc", "type": "text/plain"})"));
    }
    // Waits until the panel's own window is on the screen at its place (bounded): until then only
    // the strips of its opening frame are there.
    bool WaitPanelMapped() {
        const std::string size = "Geometry: " + std::to_string(kPanelW) + "x" + std::to_string(kPanelH);
        const std::string place = "Position: " + std::to_string(kPanelX) + "," + std::to_string(kPanelY);
        return WaitFor([&] {
            std::string out;
            Xdotool({"search", "--onlyvisible", "--class", "kelvaro", "getwindowgeometry", "%@"}, &out);
            return out.find(size) != std::string::npos && out.find(place) != std::string::npos;
        });
    }
    // The panel's lyric highlight (the action colour) shows (bounded).
    bool WaitHighlight() {
        return WaitFor([&] {
            XwdPicture screen;
            if (!desktop_->ReadScreen(screen)) return false;
            int n = 0;
            for (int y = kPanelY; y < kPanelY + 134; ++y)
                for (int x = kPanelX; x < kPanelX + kPanelW; ++x) {
                    const std::uint32_t p = screen.At(x, y);
                    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                    n += r > 170 && g > 90 && g < 200 && b < 110 && r > b + 100;
                }
            return n > 20;
        });
    }
    int CountRequests(const std::string& path) const {
        int n = 0;
        for (const auto& r : service_->ParsedRequests()) n += r.path == path;
        return n;
    }

    std::unique_ptr<TestService> service_;
    std::string song_;
};

TEST_F(LyricDialogDesktopTest, ThePanelMenuOpensTheSearchForThePlayingTrackAndDownloadShowsItsLyric) {
    auto player = StartPlayer(
        {}, {{"KELVARO_LYRIC_BASE", service_->base()}, {"KELVARO_LYRIC_KEY", TestService::kLyricKey}});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    // The track plays once the device receives sound.
    struct stat device {};
    EXPECT_TRUE(WaitFor([&] { return ::stat(raw_.c_str(), &device) == 0 && device.st_size > 0; }));
    ASSERT_GT(device.st_size, 0) << player->Stderr();

    // The panel maps once its frame has opened; a press before that finds only the desktop.
    ASSERT_TRUE(WaitPanelMapped()) << player->Stderr();
    // The panel's menu at the pointer: "下载歌词" is its first row, clicked once the menu shows
    // there. A menu that a loaded desktop closed again before the click (its focus moving on the
    // press) is opened once more.
    const int menuX = kPanelX + 150, menuY = kPanelY + 100;
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        const std::vector<std::uint32_t> before = ScreenArea(menuX + 4, menuY + 2, 60, 17);
        ClickAt(menuX, menuY, 3);
        if (!WaitFor([&] { return ScreenArea(menuX + 4, menuY + 2, 60, 17) != before; }, 5000)) continue;
        // The row's text at rest, once the menu's fade is over.
        SettledArea(menuX + 4, menuY + 2, 60, 17);
        ClickAt(menuX + 30, menuY + 11);
        opened = !WaitForWindow("下载歌词", true, 8000).empty();
    }
    if (!opened) KeepScreenArea(0, 0, 1024, 768, "lyric-dialog-not-opened.png");
    ASSERT_TRUE(opened) << player->Stderr();
    // Modal: above every window, the topmost panels too.
    EXPECT_TRUE(HasWindowState(WaitForWindow("下载歌词"), "_NET_WM_STATE_ABOVE"));

    // It searched at once for what the boxes hold: the track's title, artist and album.
    EXPECT_TRUE(WaitFor([&] { return CountRequests("/0.2/") > 0; }));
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
    ASSERT_TRUE(WaitDrawn(kDialogX + 10, kDialogY + 93, 150, 16)) << player->Stderr();
    ClickAt(kDialogX + 175, kDialogY + 91 + 30);
    ASSERT_TRUE(WaitDrawn(kDialogX + 20, kDialogY + 340, 310, 140)) << player->Stderr();
    ASSERT_TRUE(WaitDrawn(kDialogX + 12, kDialogY + 507, 78, 78)) << player->Stderr();
    KeepSettledArea(kDialogX - 30, kDialogY - 30, 410, 700, "lyric-dialog.png");

    // "下载": the dialog closes and the panel shows the lyric at the playing line.
    ClickAt(kDialogX + 220, kDialogY + 620);
    ASSERT_EQ(WaitForWindow("下载歌词", false), "gone") << player->Stderr();
    EXPECT_TRUE(WaitHighlight()) << player->Stderr();
    // As it is: the lyric runs on and the bar's time with it, so the area never rests.
    KeepScreenArea(kPanelX - 20, kPanelY - 40, kPanelW + 40, kPanelH + 60, "lyric-dialog-applied.png");

    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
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
