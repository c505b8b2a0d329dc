#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/quickswitch/QuickSwitchPopup.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The music list window of the running player on a real X desktop: the main player's quick switch
// opens it where the settings put it, and closes it again; its place is in the settings after
// exit. Its rows play on a double click, the search box finds a singer by his initials (what plays
// is read from the ALSA file device), the track menu moves a file to the trash, its entry leaving
// the saved list, and a drag's new order is saved. Every wait is a bounded hang guard stepped by
// what the player shows.
namespace {

// 30 s of stereo 16-bit PCM at 48 kHz, every sample the same value.
std::string ConstantWav(std::int16_t value) {
    const std::uint32_t frames = 48000 * 30;
    std::string data;
    data.reserve(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        data.push_back(static_cast<char>(value & 0xFF));
        data.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(2) + u32(48000) + u32(48000 * 4) + u16(4) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

// The value the device received on every sample of its last 0.05 s, or "mixed" / "nothing".
std::string LastHeard(const std::string& raw) {
    const std::string bytes = ReadWholeFile(raw);
    const std::size_t window = 2400 * 4;
    if (bytes.size() < window) return "nothing";
    const auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    };
    const std::size_t end = bytes.size() & ~std::size_t{3};
    const std::int16_t first = at(end - window);
    for (std::size_t i = end - window; i < end; i += 2)
        if (at(i) != first) return "mixed";
    return std::to_string(first);
}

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
                                          {"ALSA_CONFIG_PATH", alsa_.empty() ? "/dev/null" : alsa_}}});
    }
    // Sends the player's sound to a raw file, read back by LastHeard.
    void UseFileDevice() {
        raw_ = dir_.File("device.raw");
        alsa_ = dir_.Write("asound.conf",
                           "pcm.!default {\n  type file\n  slave { pcm { type null } }\n  file \"" + raw_ +
                               "\"\n  format \"raw\"\n}\n");
    }
    // Waits until the device has been receiving `value` on every sample for 0.05 s (bounded).
    bool WaitHeard(const std::string& value) {
        for (int i = 0; i < 1500; ++i) {
            if (LastHeard(raw_) == value) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    // The screen area once the window's animations are over (two reads a moment apart agree),
    // kept as build/release/artefacts/NAME.
    void KeepSettledArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                         const std::string& name) {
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
        EXPECT_TRUE(platform::WritePngFile(folder + "/" + name, pixels.data(), w, h));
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
    void DoubleClickAt(std::int32_t x, std::int32_t y) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
        platform::SleepMs(100);
        ASSERT_EQ(desktop_->Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"}), 0);
    }
    // Waits until the screen area is all one colour, or with `blank` false until it is not
    // (bounded).
    bool WaitBlank(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h, bool blank = true) {
        for (int i = 0; i < 500; ++i) {
            XwdPicture screen;
            if (!desktop_->ReadScreen(screen) || x0 + w > screen.w || y0 + h > screen.h) return false;
            bool one = true;
            for (std::int32_t y = y0; y < y0 + h && one; ++y)
                for (std::int32_t x = x0; x < x0 + w && one; ++x) one = screen.At(x, y) == screen.At(x0, y0);
            if (one == blank) return true;
            platform::SleepMs(20);
        }
        return false;
    }
    static int Field(const std::string& info, const std::string& name) {
        const std::size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string raw_, alsa_;
};

TEST_F(MusicListDesktopTest, TheQuickSwitchOpensTheWindowWhereTheSettingsPutItAndClosesIt) {
    // Closed at the start, with a place of its own.
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "01v": false, "01x": 500, "01y": 300, "01w": 420, "01h": 280}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    EXPECT_EQ(WaitForWindow("音乐列表", false), "gone");

    // The quick switch button at (w - 23, h - 21) of the 304 x 68 bar at (338, 98), shown on
    // hover, opens the 84 x 66 popup centred on the pointer; its music list cell is the third of
    // the top row, its icon at (44, 4) in the popup.
    const std::int32_t bx = 338 + 304 - 23 + 8, by = 98 + 68 - 21 + 8;
    const std::int32_t cx = bx - 42 + 44 + 8, cy = by - 33 + 4 + 8;
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(bx - 40), std::to_string(by)}), 0);
    ClickAt(bx, by);
    ASSERT_FALSE(WaitForWindow(kQuickSwitchTitle).empty()) << player->Stderr();
    ClickAt(cx, cy);
    const std::string id = WaitForWindow("音乐列表");
    ASSERT_FALSE(id.empty()) << player->Stderr();
    std::string info;
    ASSERT_EQ(desktop_->Run({"xwininfo", "-id", id}, &info), 0);
    EXPECT_EQ(Field(info, "Absolute upper-left X:"), 500) << info;
    EXPECT_EQ(Field(info, "Absolute upper-left Y:"), 300) << info;
    EXPECT_EQ(Field(info, "Width:"), 420) << info;
    EXPECT_EQ(Field(info, "Height:"), 280) << info;

    // The screen once the opening zoom and fade are over.
    KeepSettledArea(500 - 10, 300 - 30, 420 + 20, 280 + 40, "music-list-window.png");

    // The cell again closes it (the popup stays open under the pointer); the exit button
    // (w - 22, 4) ends the program, which keeps the window's place and its closed state.
    ClickAt(cx, cy);
    EXPECT_EQ(WaitForWindow("音乐列表", false), "gone");
    // Away from the pointer the popup closes itself (its shadows would take the next click).
    ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", "100", "600"}), 0);
    EXPECT_EQ(WaitForWindow(kQuickSwitchTitle, false), "gone");
    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find(R"("01v":false)"), std::string::npos) << config;
    EXPECT_NE(config.find(R"("01x":500)"), std::string::npos) << config;
    EXPECT_NE(config.find(R"("01w":420)"), std::string::npos) << config;
}

TEST_F(MusicListDesktopTest, DoubleClickingARowPlaysItAndTheSingersInitialsFindHisRow) {
    UseFileDevice();
    const std::string a = dir_.Write("a.wav", ConstantWav(1000));
    const std::string b = dir_.Write("b.wav", ConstantWav(-2000));
    const std::string c = dir_.Write("c.wav", ConstantWav(3000));
    // The default list holds 周杰伦's a, then b and c of other singers, their titles naming the
    // singer as files without tags are often named. c follows b, so that b's end never passes for
    // a. The window opens at a place of its own, below the player bar.
    const auto entry = [](const std::string& file, const std::string& title) {
        return R"({"filename":")" + file + R"(","title":")" + title + R"("})";
    };
    dir_.Write("data/KELVARO/LOCAL/audition.locallist", R"({"tracks":[)" + entry(a, "周杰伦 - 晴天") + "," +
                                                            entry(b, "王菲 - 红豆") + "," +
                                                            entry(c, "陈奕迅 - 十年") + R"(],"focus":-1})");
    dir_.Write("data/KELVARO/SYSTEM/CONFIG",
               R"({"version": 4096, "audio_volume": 1.0,)"
               R"( "layout": {"00v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400,)"
               R"( "02v": false, "04v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << player->Stderr();
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-rows.png");

    // The rows stand 21 high from (172, 25) of the window's client area, the search box at its
    // top right.
    const std::int32_t rowX = 200 + 290, firstRowY = 250 + 35, secondRowY = firstRowY + 21;
    DoubleClickAt(rowX, secondRowY);
    ASSERT_TRUE(WaitHeard("-1999")) << LastHeard(raw_) << player->Stderr();

    // 周杰伦's initials keep his row alone, first; the second row empties.
    ClickAt(200 + 520, 250 + 11);
    ASSERT_EQ(desktop_->Run({"xdotool", "type", "--delay", "50", "zjl"}), 0);
    ASSERT_TRUE(WaitBlank(rowX - 100, secondRowY - 8, 200, 16));
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-search.png");

    // A click on his row leaves the filtered rows for the whole list with that entry selected
    // (the second row fills again); Enter plays the selected entry.
    ClickAt(rowX, firstRowY);
    ASSERT_TRUE(WaitBlank(rowX - 100, secondRowY - 8, 200, 16, false));
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(WaitHeard("1000")) << LastHeard(raw_) << player->Stderr();

    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

TEST_F(MusicListDesktopTest, TheTrackMenuMovesAFileToTheTrashAndItsEntryLeavesTheList) {
    const std::string a = dir_.Write("a.wav", ConstantWav(1000));
    const std::string b = dir_.Write("b.wav", ConstantWav(-2000));
    dir_.Write("data/KELVARO/LOCAL/audition.locallist", R"({"tracks":[{"filename":")" + a +
                                                            R"(","title":"a"},)" + R"({"filename":")" + b +
                                                            R"(","title":"b"}],"focus":-1})");
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "layout": {"00v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400,)"
        R"( "02v": false, "04v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << player->Stderr();

    // The menu opens at the pointer; its trash entry is the last, 151 below and right of it.
    const std::int32_t rowX = 200 + 290, firstRowY = 250 + 35, secondRowY = firstRowY + 21;
    ASSERT_EQ(desktop_->Run(
                  {"xdotool", "mousemove", std::to_string(rowX), std::to_string(firstRowY), "click", "3"}),
              0);
    ASSERT_TRUE(WaitBlank(rowX + 40, firstRowY + 145, 60, 12, false));
    ClickAt(rowX + 80, firstRowY + 151);

    // The question stands in the middle of the 1024 x 768 screen, its OK button at (561, 397).
    ASSERT_TRUE(WaitBlank(527, 389, 60, 16, false));
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-trash.png");
    ClickAt(561, 397);

    // The file moves to the private trash, and b's row takes a's place.
    const std::string trashed = dir_.File("data/Trash/files/a.wav");
    struct stat info {};
    for (int i = 0; i < 500 && ::stat(trashed.c_str(), &info) != 0; ++i) platform::SleepMs(20);
    EXPECT_EQ(::stat(trashed.c_str(), &info), 0);
    EXPECT_NE(::stat(a.c_str(), &info), 0);
    ASSERT_TRUE(WaitBlank(rowX - 100, secondRowY - 8, 200, 16));

    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_EQ(list.find("a.wav"), std::string::npos) << list;
    EXPECT_NE(list.find("b.wav"), std::string::npos) << list;
}

TEST_F(MusicListDesktopTest, ADragReordersTheRowsAndTheSavedListKeepsTheOrder) {
    const auto entry = [](const std::string& title) {
        return R"({"filename":"/music/)" + title + R"(.wav","title":")" + title + R"("})";
    };
    dir_.Write("data/KELVARO/LOCAL/audition.locallist",
               R"({"tracks":[)" + entry("a") + "," + entry("b") + "," + entry("c") + R"(],"focus":-1})");
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "layout": {"00v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400,)"
        R"( "02v": false, "04v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << player->Stderr();

    // a's row, selected, then pressed and carried in steps past c's, is dropped below it (a
    // press on a row not yet selected starts a rubber band instead). The pause between the click
    // and the press keeps them from making a double click.
    const std::int32_t rowX = 200 + 290, firstRowY = 250 + 35;
    const auto run = [&](std::vector<std::string> args) { ASSERT_EQ(desktop_->Run(std::move(args)), 0); };
    ClickAt(rowX, firstRowY);
    platform::SleepMs(800);
    run({"xdotool", "mousemove", std::to_string(rowX), std::to_string(firstRowY), "mousedown", "1"});
    for (std::int32_t y = firstRowY + 6; y <= firstRowY + 2 * 21 + 8; y += 6) {
        platform::SleepMs(30);
        run({"xdotool", "mousemove", std::to_string(rowX), std::to_string(y)});
    }
    platform::SleepMs(100);
    run({"xdotool", "mouseup", "1"});
    // The rows read b, c, a, a selected.
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-drag.png");

    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    const std::size_t at = list.find("/music/a.wav"), bt = list.find("/music/b.wav"),
                      ct = list.find("/music/c.wav");
    ASSERT_TRUE(at != std::string::npos && bt != std::string::npos && ct != std::string::npos) << list;
    EXPECT_LT(bt, ct) << list;
    EXPECT_LT(ct, at) << list;
}

}  // namespace

TEST_F(MusicListDesktopTest, RenamingAndDeletingListsChangeTheStoresOnDisk) {
    const std::string local = dir_.File("data/KELVARO/LOCAL/");
    dir_.Write("data/KELVARO/LOCAL/keep.locallist", R"({"tracks":[],"focus":-1})");
    dir_.Write("data/KELVARO/LOCAL/drop.locallist", R"({"tracks":[],"focus":-1})");
    dir_.Write("data/KELVARO/LOCAL/LOCAL.DAT",
               R"({"data":[{"type":"locallist","name":"旧名","data":"keep.locallist"},)"
               R"({"type":"locallist","name":"删掉","data":"drop.locallist"}],"cursor":-1,"focus":-1})");
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "layout": {"00v": false, "02v": false, "04v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << player->Stderr();
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-lists.png");

    // The local lists' column: 默认, a separator, then the user's lists, 22 high from y 25.
    const std::int32_t columnX = 200 + 100;
    const auto rowY = [](int row) { return 250 + 25 + row * 22 + 11; };
    const auto menuAt = [&](int row) {
        ASSERT_EQ(desktop_->Run({"xdotool", "mousemove", std::to_string(columnX), std::to_string(rowY(row)),
                                 "click", "3"}),
                  0);
        // The menu spreads right of the pointer, over the track area beyond the column.
        ASSERT_TRUE(WaitBlank(365, rowY(row) + 8, 40, 10, false));
    };

    // 重命名, the first entry, asks for the name, given selected: typing replaces it.
    menuAt(2);
    ClickAt(columnX + 40, rowY(2) + 14);
    // The dialog stands in the middle of the screen, over the empty track area.
    ASSERT_TRUE(WaitBlank(365, 300, 235, 80, false)) << player->Stderr();
    platform::SleepMs(300);
    ASSERT_EQ(desktop_->Run({"xdotool", "type", "--delay", "50", "Renamed"}), 0);
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(WaitBlank(365, 300, 235, 80));

    // 删除, the second, asks first; the question's OK stands at (561, 397).
    menuAt(3);
    ClickAt(columnX + 40, rowY(3) + 14 + 21);
    ASSERT_TRUE(WaitBlank(527, 389, 60, 16, false)) << player->Stderr();
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-delete-list.png");
    ClickAt(561, 397);
    struct stat info {};
    const std::string dropped = local + "drop.locallist";
    for (int i = 0; i < 500 && ::stat(dropped.c_str(), &info) == 0; ++i) platform::SleepMs(20);
    EXPECT_NE(::stat(dropped.c_str(), &info), 0);

    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string store = ReadWholeFile(local + "LOCAL.DAT");
    EXPECT_NE(store.find(R"("name":"Renamed")"), std::string::npos) << store;
    EXPECT_NE(store.find("keep.locallist"), std::string::npos) << store;
    EXPECT_EQ(store.find("drop.locallist"), std::string::npos) << store;
    EXPECT_EQ(store.find("旧名"), std::string::npos) << store;
    EXPECT_EQ(::stat((local + "keep.locallist").c_str(), &info), 0);
}

TEST_F(MusicListDesktopTest, TheMainMenuOpensTheWindowAndShowsItChecked) {
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "01v": false, "01x": 500, "01y": 300, "01w": 420, "01h": 280}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();

    // A right press on the bar opens the main menu at the pointer; with nothing playing it reads
    // 登录, a separator, 音乐导航, 歌词图片, 音乐列表 ...
    const std::int32_t px = 338 + 120, py = 98 + 40;
    const auto openMenu = [&] {
        ASSERT_EQ(
            desktop_->Run({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "click", "3"}), 0);
        ASSERT_TRUE(WaitBlank(px + 30, py + 60, 40, 10, false));
    };
    openMenu();
    KeepSettledArea(px - 10, py - 10, 240, 330, "main-menu.png");
    ClickAt(px + 40, py + 4 + 21 + 9 + 2 * 21 + 10);
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << player->Stderr();

    openMenu();
    KeepSettledArea(px - 10, py - 10, 240, 330, "main-menu-list-checked.png");
    ASSERT_EQ(desktop_->Run({"xdotool", "key", "Escape"}), 0);

    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find(R"("01v":true)"), std::string::npos) << config;
}

TEST_F(MusicListDesktopTest, AFolderDroppedOnTheTrackAreaFillsTheDisplayedList) {
    // A folder of two sounds and a text file that is no sound.
    dir_.Write("drop/one.wav", ConstantWav(1000));
    dir_.Write("drop/two.wav", ConstantWav(2000));
    dir_.Write("drop/notes.txt", "not a sound");
    dir_.Write(
        "data/KELVARO/SYSTEM/CONFIG",
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400, "02v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << player->Stderr();
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << player->Stderr();

    // The file manager's stand-in below the list window; pressed, it drags the folder, carried in
    // steps onto the empty track area and let go there.
    auto source = desktop_->Start({"env", "QT_QPA_PLATFORM=xcb", std::string(KELVARO_BIN_DIR) + "/DragSource",
                                   "100", "680", dir_.File("drop")});
    ASSERT_TRUE(source->WaitForOutput("ready", false)) << source->Stderr();
    const auto run = [&](std::vector<std::string> args) { ASSERT_EQ(desktop_->Run(std::move(args)), 0); };
    run({"xdotool", "mousemove", "130", "700", "mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
        platform::SleepMs(50);
        run({"xdotool", "mousemove", std::to_string(130 + step * 35), std::to_string(700 - step * 30)});
    }
    platform::SleepMs(300);
    run({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(source->WaitForOutput("copy", false)) << source->Stdout() << source->Stderr();

    // The two rows appear (the list fills on its worker): the second row's duration at the right.
    const std::int32_t secondRowY = 250 + 35 + 21;
    ASSERT_TRUE(WaitBlank(740, secondRowY - 8, 50, 16, false)) << player->Stderr();
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-folder-drop.png");

    ClickAt(338 + 282 + 7, 98 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find("drop/one.wav"), std::string::npos) << list;
    EXPECT_NE(list.find("drop/two.wav"), std::string::npos) << list;
    EXPECT_EQ(list.find("notes.txt"), std::string::npos) << list;
}
