#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/ScreenArtefacts.h"
#include "tests/support/WavWriter.h"

// The dialogs the links open, in the running player on a real X desktop against the test service:
// the main menu's artist link of the playing service track opens the information browser, whose
// back and forward buttons step through the pages visited; the music list's new menu opens the
// element-radio editor, whose radio of three artists plays and is kept in LOCAL; the local track
// menu's rename shows in the list and in its file. Every wait is a bounded hang guard stepped by
// what the player shows or the service receives.
namespace {

class InfoLinksDesktopTest : public PlayerDesktop {
protected:
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The sound goes to a file nobody reads: what plays is seen in the service's log.
        UseFileDevice();
    }
    // Clicks, then takes the pointer off the windows, so that no hover shows in what is read next.
    void ClickAndLeave(std::int32_t x, std::int32_t y) {
        ClickAt(x, y);
        PointerAt(1010, 760);
    }
    // The screen area once the window's animations are over, kept as
    // build/release/artefacts/NAME when a name is given.
    std::vector<std::uint32_t> SettledArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                                           const std::string& name = "") {
        std::vector<std::uint32_t> pixels = PlayerDesktop::SettledArea(x0, y0, w, h);
        if (!name.empty() && !pixels.empty()) KeepArtefact(pixels, w, h, name);
        return pixels;
    }
    // Whether the service was asked for the path (or, with prefix, for one that starts so) and
    // the query holds `query`.
    static bool Requested(const TestService& service, const std::string& path, bool prefix = false,
                          const std::string& query = "") {
        for (const ServiceRequest& r : service.ParsedRequests())
            if ((prefix ? r.path.rfind(path, 0) == 0 : r.path == path) &&
                r.query.find(query) != std::string::npos)
                return true;
        return false;
    }
    // Puts a file where the service serves it under /files/.
    void ServeFile(const TestService& service, const std::string& name, const std::string& bytes) {
        ASSERT_EQ(service.filesFolder().rfind(dir_.path(), 0), 0u);
        dir_.Write(service.filesFolder().substr(dir_.path().size()) + name, bytes);
    }
    // The exit button of the 304 x 68 bar at (338, 98).
    void ExitPlayer(ChildProcess& player) {
        ClickAt(kExitX, kExitY);
        ASSERT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
    }
};

TEST_F(InfoLinksDesktopTest, TheArtistLinkOpensTheBrowserAndBackAndForwardStepThroughThePages) {
    TestService service(dir_.path() + "service/");
    ASSERT_TRUE(service.running());
    // The artist radio of ar1 resumes at the start: its tracks are tr11 .. tr15.
    for (int i = 1; i <= 5; ++i)
        ServeFile(service, "tr1" + std::to_string(i) + ".wav", MakeConstantWav(1200, 5));
    WriteConfig(
        R"({"version": 4096, "autoplaywhenstart": true, "layout": {"00v": false, "01v": false, "04v": false},
                   "last_node": {"type": 1, "id": "ar1", "name": "艺人一"}})");
    auto player = StartPlayer({}, {{"KELVARO_API_BASE", service.base()}});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    // Its first track opens: the main menu then has its links.
    ASSERT_TRUE(WaitFor([&] { return Requested(service, "/0.4/track/get_stream/tr1", true); }))
        << player->Stderr();
    platform::SleepMs(1000);

    // The main menu at the pointer: the track, then its artist 艺人一, then its album.
    const std::int32_t px = 338 + 120, py = 98 + 40;
    ClickAt(px, py, 3);
    ASSERT_TRUE(WaitDrawn(px + 30, py + 60, 40, 10));
    ClickAndLeave(px + 40, py + 4 + 21 + 10);
    const std::string browser = WaitForWindow("资料");
    ASSERT_FALSE(browser.empty()) << Report(*player);
    ASSERT_TRUE(WaitFor([&] { return Requested(service, "/0.4/artist/get_info/ar1.json"); }));

    // 620 x 400 in the middle of the 1024 x 768 screen.
    const std::int32_t wx = 202, wy = 184, ww = 620, wh = 400;
    // The pages above the button band (the buttons' enabled state follows the history), once
    // shown: a page still being fetched has nothing in its tab strip but shows a spinner, which a
    // loaded machine can leave standing for two reads.
    const auto page = [&](const std::string& name) {
        std::vector<std::uint32_t> pixels;
        WaitFor([&] {
            pixels = SettledArea(wx, wy, ww, wh, name);
            if (pixels.empty()) return false;
            std::vector<std::uint32_t> captions;
            for (std::int32_t y = 5; y < 17; ++y)
                captions.insert(captions.end(), pixels.begin() + y * ww + 5, pixels.begin() + y * ww + 200);
            return !OneColour(captions);
        });
        pixels.resize(static_cast<std::size_t>(ww) * (wh - 41));
        return pixels;
    };
    page("info-browser-artist.png");
    // The works tab, then the edge of the first single's tile opens the single's page.
    ClickAndLeave(wx + 80 + 40, wy + 11);
    const std::vector<std::uint32_t> works = page("info-browser-works.png");
    ClickAndLeave(wx + 5 + 53 + 8, wy + 24 + 31 + 8);
    ASSERT_TRUE(WaitFor([&] { return Requested(service, "/0.4/album/get_info/al1single1.json"); }));
    const std::vector<std::uint32_t> album = page("info-browser-album.png");
    EXPECT_NE(album, works);
    // Not modal, and the windows are not kept on top: brought forward by each page it opened, it
    // still lets other programs' windows come over it.
    EXPECT_FALSE(HasWindowState(browser, "_NET_WM_STATE_ABOVE"));

    // 后退 returns to the works tab as it was, 前进 to the single's page.
    ClickAndLeave(wx + 10 + 40, wy + wh - 32 + 13);
    EXPECT_TRUE(page("info-browser-back.png") == works);
    ClickAndLeave(wx + 90 + 40, wy + wh - 32 + 13);
    EXPECT_TRUE(page("info-browser-forward.png") == album);
    // 关闭 closes it.
    ClickAndLeave(wx + ww - 90 + 40, wy + wh - 32 + 13);
    EXPECT_EQ(WaitForWindow("资料", false), "gone");
    ExitPlayer(*player);
}

TEST_F(InfoLinksDesktopTest, AnElementRadioOfThreeArtistsPlaysAndIsKeptInLocal) {
    TestService service(dir_.path() + "service/");
    ASSERT_TRUE(service.running());
    // A radio's tracks come from its first member: artop1's are trtop11 .. trtop15.
    for (int i = 1; i <= 5; ++i)
        ServeFile(service, "trtop1" + std::to_string(i) + ".wav", MakeConstantWav(1500, 5));
    WriteConfig(
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400}})");
    auto player = StartPlayer({}, {{"KELVARO_API_BASE", service.base()}});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << Report(*player);

    // 新建 on the list's menu bar, then its last entry, 新建元素电台. The window manager activates
    // the clicked list in its own time, and arriving after the menu's that closes the menu before
    // the entry's click: such a menu is opened once more.
    std::string editor;
    for (int attempt = 0; attempt < 3 && editor.empty(); ++attempt) {
        ClickAt(200 + 16, 250 + 10);
        ASSERT_TRUE(WaitDrawn(200 + 10, 250 + 21 + 120, 60, 12));
        ClickAndLeave(200 + 2 + 40, 250 + 21 + 4 + 4 * 21 + 2 * 9 + 10);
        editor = WaitForWindow("元素电台", true, 10000);
    }
    ASSERT_FALSE(editor.empty()) << player->Stderr();
    // Modal: above every window, the topmost panels too.
    EXPECT_TRUE(HasWindowState(editor, "_NET_WM_STATE_ABOVE"));
    ASSERT_TRUE(WaitFor([&] { return Requested(service, "/0.4/artist/get_top_hits.json"); }));

    // 560 x 365 in the middle of the screen; the artists' top hits in tiles of 81 at a pitch of 86.
    const std::int32_t dx = 232, dy = 201;
    ASSERT_TRUE(WaitDrawn(dx + 10 + 20, dy + 21 + 40 + 30, 40, 20));
    for (int i = 0; i < 3; ++i) ClickAndLeave(dx + 10 + 40 + 86 * i, dy + 21 + 40 + 40);
    SettledArea(dx - 10, dy - 10, 560 + 20, 365 + 20, "radio-editor.png");
    ClickAndLeave(dx + 380 + 40, dy + 333 + 13);
    EXPECT_EQ(WaitForWindow("元素电台", false), "gone");
    // It plays: turned on with its three members, its first track's stream asked for.
    EXPECT_TRUE(WaitFor([&] {
        return Requested(service, "/0.4/radio/turn_on.json", false, "artop1%2Cartop2%2Cartop3") ||
               Requested(service, "/0.4/radio/turn_on.json", false, "artop1,artop2,artop3");
    }));
    EXPECT_TRUE(WaitFor([&] { return Requested(service, "/0.4/track/get_stream/trtop1", true); }))
        << player->Stderr();
    ExitPlayer(*player);

    // The radio's member file in LOCAL, named in the element radios' store.
    std::string radio;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("data/KELVARO/LOCAL")))
        if (entry.path().extension() == ".radio") radio = ReadWholeFile(entry.path().string());
    ASSERT_FALSE(radio.empty());
    for (const char* id : {"artop1", "artop2", "artop3"})
        EXPECT_NE(radio.find(id), std::string::npos) << radio;
}

TEST_F(InfoLinksDesktopTest, ARenameShowsInTheListAndInTheListFile) {
    const std::string a = dir_.Write("a.wav", MakeConstantWav(1000, 5));
    dir_.Write("data/KELVARO/LOCAL/audition.locallist",
               R"({"tracks":[{"filename":")" + a + R"(","title":"a"}],"focus":-1})");
    WriteConfig(
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "02v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << Report(*player);

    // The track menu at the pointer: 添加文件, 添加文件夹, a separator, 重命名.
    const std::int32_t rowX = 200 + 290, rowY = 250 + 35;
    ClickAt(rowX, rowY, 3);
    ASSERT_TRUE(WaitDrawn(rowX + 40, rowY + 145, 60, 12));
    ClickAndLeave(rowX + 40, rowY + 4 + 2 * 21 + 9 + 10);
    const std::string rename = WaitForWindow("重命名曲目");
    ASSERT_FALSE(rename.empty()) << Report(*player);
    EXPECT_TRUE(HasWindowState(rename, "_NET_WM_STATE_ABOVE"));

    // 360 x 160 in the middle of the screen, the title field focused.
    const std::int32_t dx = 332, dy = 304;
    ASSERT_EQ(Xdotool({"key", "BackSpace"}), 0);
    ASSERT_EQ(Xdotool({"type", "--delay", "30", "Renamed"}), 0);
    SettledArea(dx - 10, dy - 10, 360 + 20, 160 + 20, "rename.png");
    ClickAndLeave(dx + 190 + 40, dy + 128 + 13);
    EXPECT_EQ(WaitForWindow("重命名曲目", false), "gone");
    SettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "rename-list.png");
    ExitPlayer(*player);
    const std::string saved = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(saved.find("\"Renamed\""), std::string::npos) << saved;
}

}  // namespace
