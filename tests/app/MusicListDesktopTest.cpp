#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/quickswitch/QuickSwitchPopup.h"
#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/WavWriter.h"

// The music list window of the running player on a real X desktop: the main player's quick switch
// opens it where the settings put it, and closes it again; its place is in the settings after
// exit. Its rows play on a double click, the search box finds a singer by his initials (what plays
// is read from the ALSA file device), the track menu moves a file to the trash, its entry leaving
// the saved list, and a drag's new order is saved. Every wait is a bounded hang guard stepped by
// what the player shows.
namespace {

class MusicListDesktopTest : public PlayerDesktop {
protected:
    void DoubleClickAt(std::int32_t x, std::int32_t y) {
        PointerAt(x, y);
        platform::SleepMs(100);
        ASSERT_EQ(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    }
    // The player with the music list window open at a place of its own below the player bar,
    // (200, 250), 600 x 400.
    void StartWithTheWindowOpen(std::unique_ptr<ChildProcess>& player) {
        WriteConfig(
            R"({"version": 4096, "layout": {"00v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600,)"
            R"( "01h": 400, "02v": false, "04v": false}})");
        player = StartPlayer();
        ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
        ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << Report(*player);
    }
    // Until the screen area is all one colour, or with `blank` false until it is not.
    bool WaitBlank(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h, bool blank = true) {
        return WaitDrawn(x0, y0, w, h, !blank);
    }
};

TEST_F(MusicListDesktopTest, TheQuickSwitchOpensTheWindowWhereTheSettingsPutItAndClosesIt) {
    // Closed at the start, with a place of its own.
    WriteConfig(
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "01v": false, "01x": 500, "01y": 300, "01w": 420, "01h": 280}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    EXPECT_EQ(WaitForWindow("音乐列表", false), "gone");

    // The quick switch button at (w - 23, h - 21) of the 304 x 68 bar at (338, 98), shown on
    // hover, opens the 84 x 66 popup centred on the pointer; its music list cell is the third of
    // the top row, its icon at (44, 4) in the popup.
    const std::int32_t bx = 338 + 304 - 23 + 8, by = 98 + 68 - 21 + 8;
    const std::int32_t cx = bx - 42 + 44 + 8, cy = by - 33 + 4 + 8;
    PointerAt(bx - 40, by);
    ClickAt(bx, by);
    ASSERT_FALSE(WaitForWindow(kQuickSwitchTitle).empty()) << Report(*player);
    ClickAt(cx, cy);
    const std::string id = WaitForWindow("音乐列表");
    ASSERT_FALSE(id.empty()) << player->Stderr();
    const std::string info = WindowInfo(id);
    ASSERT_FALSE(info.empty());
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
    PointerAt(100, 600);
    EXPECT_EQ(WaitForWindow(kQuickSwitchTitle, false), "gone");
    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find(R"("01v":false)"), std::string::npos) << config;
    EXPECT_NE(config.find(R"("01x":500)"), std::string::npos) << config;
    EXPECT_NE(config.find(R"("01w":420)"), std::string::npos) << config;
}

TEST_F(MusicListDesktopTest, DoubleClickingARowPlaysItAndTheSingersInitialsFindHisRow) {
    UseFileDevice();
    const std::string a = dir_.Write("a.wav", MakeConstantWav(1000));
    const std::string b = dir_.Write("b.wav", MakeConstantWav(-2000));
    const std::string c = dir_.Write("c.wav", MakeConstantWav(3000));
    // The default list holds 周杰伦's a, then b and c of other singers, their titles naming the
    // singer as files without tags are often named. c follows b, so that b's end never passes for
    // a. The window opens at a place of its own, below the player bar.
    const auto entry = [](const std::string& file, const std::string& title) {
        return R"({"filename":")" + file + R"(","title":")" + title + R"("})";
    };
    dir_.Write("data/KELVARO/LOCAL/audition.locallist", R"({"tracks":[)" + entry(a, "周杰伦 - 晴天") + "," +
                                                            entry(b, "王菲 - 红豆") + "," +
                                                            entry(c, "陈奕迅 - 十年") + R"(],"focus":-1})");
    WriteConfig(R"({"version": 4096, "audio_volume": 1.0,)"
                R"( "layout": {"00v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400,)"
                R"( "02v": false, "04v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << Report(*player);
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-rows.png");

    // The rows stand 21 high from (172, 25) of the window's client area, the search box at its
    // top right.
    const std::int32_t rowX = 200 + 290, firstRowY = 250 + 35, secondRowY = firstRowY + 21;
    DoubleClickAt(rowX, secondRowY);
    ASSERT_TRUE(WaitHeard("-1999")) << LastHeard(raw_) << player->Stderr();

    // 周杰伦's initials keep his row alone, first; the second row empties.
    ClickAt(200 + 520, 250 + 11);
    ASSERT_EQ(Xdotool({"type", "--delay", "50", "zjl"}), 0);
    ASSERT_TRUE(WaitBlank(rowX - 100, secondRowY - 8, 200, 16));
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-search.png");

    // A click on his row leaves the filtered rows for the whole list with that entry selected
    // (the second row fills again); Enter plays the selected entry.
    ClickAt(rowX, firstRowY);
    ASSERT_TRUE(WaitBlank(rowX - 100, secondRowY - 8, 200, 16, false));
    ASSERT_EQ(Xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(WaitHeard("1000")) << LastHeard(raw_) << player->Stderr();

    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

TEST_F(MusicListDesktopTest, AfterAnItemOfTheSearchBoxsMenuTypingGoesOnIntoTheBox) {
    const auto entry = [&](const std::string& file, const std::string& title) {
        return R"({"filename":")" + dir_.Write(file, MakeConstantWav(1000)) + R"(","title":")" + title + R"("})";
    };
    dir_.Write("data/KELVARO/LOCAL/audition.locallist", R"({"tracks":[)" + entry("a.wav", "周杰伦 - 晴天") + "," +
                                                            entry("b.wav", "王菲 - 红豆") + R"(],"focus":-1})");
    std::unique_ptr<ChildProcess> player;
    ASSERT_NO_FATAL_FAILURE(StartWithTheWindowOpen(player));

    // A text that matches no row empties the list.
    const std::int32_t rowX = 200 + 290, firstRowY = 250 + 35;
    const std::int32_t boxX = 200 + 520, boxY = 250 + 11;
    ClickAt(boxX, boxY);
    ASSERT_EQ(Xdotool({"type", "--delay", "50", "xyz"}), 0);
    ASSERT_TRUE(WaitBlank(rowX - 100, firstRowY - 8, 200, 16));

    // The box's menu opens at the pointer; 全选 is its last row, 123 below its top.
    ClickAt(boxX, boxY, 3);
    ASSERT_TRUE(WaitBlank(boxX + 20, boxY + 127, 30, 12, false));
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-search-menu.png");
    ClickAt(boxX + 30, boxY + 133);
    // The pointer out of the way (over the empty list) for the menu's place to show it gone.
    PointerAt(rowX, firstRowY + 200);
    ASSERT_TRUE(WaitBlank(boxX + 20, boxY + 127, 30, 12));
    // The selected text gives way to what is typed next: 周杰伦's initials bring his row back.
    ASSERT_EQ(Xdotool({"type", "--delay", "50", "zjl"}), 0);
    EXPECT_TRUE(WaitBlank(rowX - 100, firstRowY - 8, 200, 16, false));
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-search-retyped.png");

    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

TEST_F(MusicListDesktopTest, TheTrackMenuMovesAFileToTheTrashAndItsEntryLeavesTheList) {
    const std::string a = dir_.Write("a.wav", MakeConstantWav(1000));
    const std::string b = dir_.Write("b.wav", MakeConstantWav(-2000));
    dir_.Write("data/KELVARO/LOCAL/audition.locallist", R"({"tracks":[{"filename":")" + a +
                                                            R"(","title":"a"},)" + R"({"filename":")" + b +
                                                            R"(","title":"b"}],"focus":-1})");
    std::unique_ptr<ChildProcess> player;
    ASSERT_NO_FATAL_FAILURE(StartWithTheWindowOpen(player));

    // The menu opens at the pointer; its trash entry is the last, 151 below and right of it.
    const std::int32_t rowX = 200 + 290, firstRowY = 250 + 35, secondRowY = firstRowY + 21;
    ClickAt(rowX, firstRowY, 3);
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

    ClickAt(kExitX, kExitY);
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
    std::unique_ptr<ChildProcess> player;
    ASSERT_NO_FATAL_FAILURE(StartWithTheWindowOpen(player));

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

    ClickAt(kExitX, kExitY);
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
    WriteConfig(
        R"({"version": 4096, "layout": {"00v": false, "02v": false, "04v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << Report(*player);
    KeepSettledArea(200 - 10, 250 - 30, 600 + 20, 400 + 40, "music-list-lists.png");

    // The local lists' column: 默认, a separator, then the user's lists, 22 high from y 25.
    const std::int32_t columnX = 200 + 100;
    const auto rowY = [](int row) { return 250 + 25 + row * 22 + 11; };
    const auto menuAt = [&](int row) {
        ClickAt(columnX, rowY(row), 3);
        // The menu spreads right of the pointer, over the track area beyond the column.
        ASSERT_TRUE(WaitBlank(365, rowY(row) + 8, 40, 10, false));
    };

    // 重命名, the first entry, asks for the name, given selected: typing replaces it.
    menuAt(2);
    ClickAt(columnX + 40, rowY(2) + 14);
    // The dialog stands in the middle of the screen, over the empty track area.
    ASSERT_TRUE(WaitBlank(365, 300, 235, 80, false)) << player->Stderr();
    platform::SleepMs(300);
    ASSERT_EQ(Xdotool({"type", "--delay", "50", "Renamed"}), 0);
    ASSERT_EQ(Xdotool({"key", "Return"}), 0);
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

    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string store = ReadWholeFile(local + "LOCAL.DAT");
    EXPECT_NE(store.find(R"("name":"Renamed")"), std::string::npos) << store;
    EXPECT_NE(store.find("keep.locallist"), std::string::npos) << store;
    EXPECT_EQ(store.find("drop.locallist"), std::string::npos) << store;
    EXPECT_EQ(store.find("旧名"), std::string::npos) << store;
    EXPECT_EQ(::stat((local + "keep.locallist").c_str(), &info), 0);
}

TEST_F(MusicListDesktopTest, TheMainMenuOpensTheWindowAndShowsItChecked) {
    WriteConfig(
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "01v": false, "01x": 500, "01y": 300, "01w": 420, "01h": 280}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);

    // A right press on the bar opens the main menu at the pointer; with nothing playing it reads
    // 登录, a separator, 音乐导航, 歌词图片, 音乐列表 ...
    const std::int32_t px = 338 + 120, py = 98 + 40;
    const auto openMenu = [&] {
        ClickAt(px, py, 3);
        ASSERT_TRUE(WaitBlank(px + 30, py + 60, 40, 10, false));
    };
    openMenu();
    KeepSettledArea(px - 10, py - 10, 240, 330, "main-menu.png");
    ClickAt(px + 40, py + 4 + 21 + 9 + 2 * 21 + 10);
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << Report(*player);

    openMenu();
    KeepSettledArea(px - 10, py - 10, 240, 330, "main-menu-list-checked.png");
    ASSERT_EQ(Xdotool({"key", "Escape"}), 0);

    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find(R"("01v":true)"), std::string::npos) << config;
}

TEST_F(MusicListDesktopTest, AFolderDroppedOnTheTrackAreaFillsTheDisplayedList) {
    // A folder of two sounds and a text file that is no sound.
    dir_.Write("drop/one.wav", MakeConstantWav(1000));
    dir_.Write("drop/two.wav", MakeConstantWav(2000));
    dir_.Write("drop/notes.txt", "not a sound");
    WriteConfig(
        R"({"version": 4096, "layout": {"00v": false, "04v": false, "01v": true, "01x": 200, "01y": 250, "01w": 600, "01h": 400, "02v": false}})");
    auto player = StartPlayer();
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    ASSERT_FALSE(WaitForWindow("音乐列表").empty()) << Report(*player);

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

    ClickAt(kExitX, kExitY);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find("drop/one.wav"), std::string::npos) << list;
    EXPECT_NE(list.find("drop/two.wav"), std::string::npos) << list;
    EXPECT_EQ(list.find("notes.txt"), std::string::npos) << list;
}
