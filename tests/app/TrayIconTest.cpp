#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "app/tray/TrayIcon.h"
#include "app/tray/TrayMenu.h"
#include "app/tray/TrayTip.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "platform/tray/TrayIconTesting.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

// The notification-area icon of the hub on the fake desktop and in the fake tray: its tip, its
// menu and its clicks.
namespace {

NowPlaying Playing(std::u16string artists, std::u16string title) {
    NowPlaying now;
    now.artistText = std::move(artists);
    now.track.track.name = std::move(title);
    return now;
}

TEST(TrayTipTest, TheTipNamesTheArtistsAndTheTitleInAtMostSixtyThreeUnits) {
    const std::u16string eighty(80, u'歌');
    // A title whose 63rd unit is the first half of a pair (U+1F3B5 as D83C DFB5).
    const std::u16string pairAtCut = std::u16string(62, u'a') + u"\U0001F3B5" + u"zz";
    struct Case {
        const char* name;
        NowPlaying now;
        std::u16string tip;
    };
    const Case cases[] = {
        {"nothing plays", Playing(u"", u""), u"KELVARO 3"},
        {"nothing plays, artists left over", Playing(u"A", u""), u"KELVARO 3"},
        {"artists and title", Playing(u"A / B", u"T"), u"A / B - T"},
        {"no artists: the title alone", Playing(u"", u"T"), u"T"},
        {"a title of 80 characters", Playing(u"", eighty), eighty.substr(0, 63)},
        {"artists and a long title", Playing(u"A", eighty), u"A - " + eighty.substr(0, 59)},
        {"a surrogate pair at the cut stays whole", Playing(u"", pairAtCut), std::u16string(62, u'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrayTipText(c.now), c.tip);
        EXPECT_LE(TrayTipText(c.now).size(), kTrayTipMaxUnits);
    }
}

class TrayTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        // The menu's loop ticks only while the clock moves: it moves on at every read, and a menu
        // that never closed would stop the toolkit.
        platform::SetClockForTesting([this] {
            if (++reads_ > 2000000) Gui::Shutdown();
            return ++now_;
        });
        env_.Set("XDG_RUNTIME_DIR", dir_.path());
        env_.Set("KELVARO_MESSAGEBOX_LOG", dir_.File("boxes.log"));
        ASSERT_TRUE(AppMessageWindow::Create());
        SetMainWindow(AppMessageWindow::Handle());
        taskbar_ = gSettings.taskbarWindow;
    }
    void TearDown() override {
        gSettings.taskbarWindow = taskbar_;
        ClearNowPlaying();
        GetMiniLyricWindow().Close();
        GetMiniPlayerWindow().Close();
        GetMainPlayerWindow().Close();
        SetMainWindow(platform::kNoWindow);
        AppMessageWindow::Destroy();
        platform::UseFakeTrayForTesting(false);
        FakeTextDesktopTest::TearDown();
    }
    static void Notify(std::uintptr_t code, std::intptr_t argument) {
        platform::SendMessage(AppMessageWindow::Handle(), WM_APP_NOTIFY, code, argument);
    }

    TempDir dir_;
    ScopedEnv env_;
    std::uint64_t reads_ = 0;
    bool taskbar_ = true;
};

TEST_F(TrayTest, TheIconLivesWithTheHubAndItsTipFollowsThePlayingTrack) {
    platform::FakeTrayState tray = platform::GetFakeTrayState();
    EXPECT_TRUE(tray.exists);
    EXPECT_EQ(tray.tip, u"KELVARO 3");
    EXPECT_EQ(tray.owner, AppMessageWindow::Handle());
    EXPECT_EQ(tray.message, WM_APP_TRAY);

    OnlineTrack track;
    track.track.name = u"T";
    IdName artist;
    artist.name = u"A";
    track.artists.push_back(artist);
    SetNowPlayingFromOnline(track);
    Notify(NOTIFY_NOW_PLAYING_CHANGED, 1);
    EXPECT_EQ(platform::GetFakeTrayState().tip, u"A - T");
    ClearNowPlaying();
    Notify(NOTIFY_NOW_PLAYING_CHANGED, 0);
    EXPECT_EQ(platform::GetFakeTrayState().tip, u"KELVARO 3");

    // Gone with the hub; without a hub nothing makes it again.
    AppMessageWindow::Destroy();
    EXPECT_FALSE(platform::GetFakeTrayState().exists);
    AddTrayIcon();
    UpdateTrayTip();
    EXPECT_FALSE(platform::GetFakeTrayState().exists);
}

TEST_F(TrayTest, TheMenuDisablesTheOptionsTheResetAndTheVersionLineWhileADialogHoldsThePlayer) {
    struct Row {
        std::u16string text;
        std::int32_t id;
        bool heldByDialog;  // disabled while a dialog runs
    };
    const std::vector<Row> rows = {
        {u"播放 / 暂停", kTrayPlayPause, false},
        {u"上一首", kTrayPrevious, false},
        {u"下一首", kTrayNext, false},
        {u"", 0, false},
        // The options window would open over the dialog, or close under the one it owns.
        {u"配置", kTrayOptions, true},
        {u"", 0, false},
        {u"重置窗体", kTrayResetWindows, true},
        {u"", 0, false},
        {u"版本 : 2011/07/24 20:41", kTrayBuildStamp, true},
        {u"", 0, false},
        {u"退出 Kelvaro", kTrayExit, false},
    };
    const auto check = [&](bool dialog) {
        const PopupMenu menu = BuildTrayMenu();
        ASSERT_EQ(menu.Items().size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const MenuItem& item = menu.Items()[i];
            EXPECT_EQ(item.text, rows[i].text);
            EXPECT_EQ(item.id, rows[i].id);
            EXPECT_EQ(item.enabled, !(dialog && rows[i].heldByDialog));
            EXPECT_FALSE(item.checkMark);
            EXPECT_EQ(item.submenu, nullptr);
        }
    };
    // Beside the main player, and in mini player mode (where the main player has no window).
    for (const bool mini : {false, true}) {
        SCOPED_TRACE(mini ? "mini player" : "main player");
        ASSERT_TRUE(mini ? GetMiniPlayerWindow().Open() : GetMainPlayerWindow().Open());
        check(false);
        DisableMainWindows();
        check(true);
        EnableMainWindows();
        check(false);
        GetMiniPlayerWindow().Close();
        GetMainPlayerWindow().Close();
    }
}

TEST_F(TrayTest, ARightClickOpensTheMenuAboveAndLeftOfThePointerWhereExitEndsTheProgram) {
    ASSERT_TRUE(GetMainPlayerWindow().Open());
    const std::int32_t px = 1500, py = 1000;
    platform::FakeMouseMove(px, py);
    Pump();
    // The menu's bottom-right corner at the pointer: its last row, "退出 Kelvaro", just above and
    // left of it, its first row a menu's height higher.
    platform::FakeTrayClick(1);
    Click(px - 10, py - 10);
    Pump();
    EXPECT_FALSE(Gui::IsRunning());
}

TEST_F(TrayTest, ALeftClickMinimisesTheMainPlayerAndTheNextRestoresIt) {
    struct Case {
        const char* name;
        bool taskbarButton;
        bool host;
        bool hiddenWhenMinimised;
    };
    const Case cases[] = {
        {"with a taskbar button", true, true, false},
        {"without a taskbar button", false, true, true},
        // Hidden, nothing could bring it back: it stays in the desktop's window lists.
        {"without a taskbar button or a tray host", false, false, false},
    };
    MainPlayerWindow& main = GetMainPlayerWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UseFakeTrayForTesting(true, c.host);
        AddTrayIcon();
        gSettings.taskbarWindow = c.taskbarButton;
        ASSERT_TRUE(main.Open());
        Ticks(20);
        const bool topmost = State(main.Hwnd()).topmost;
        platform::SetKeyboardFocus(platform::kNoWindow);

        platform::FakeTrayClick(0);
        Pump();
        EXPECT_TRUE(State(main.Hwnd()).minimized);
        EXPECT_EQ(State(main.Hwnd()).visible, !c.hiddenWhenMinimised);

        platform::FakeTrayClick(0);
        Pump();
        EXPECT_FALSE(State(main.Hwnd()).minimized);
        EXPECT_TRUE(State(main.Hwnd()).visible);
        EXPECT_EQ(platform::GetKeyboardFocus(), main.Hwnd());
        EXPECT_EQ(State(main.Hwnd()).topmost, topmost);

        // A second start's request brings back a player that the tray hid, too.
        MinimizeMainWindow();
        platform::SendMessage(AppMessageWindow::Handle(), platform::WM_ACTIVATE_REQUEST, 0, 0);
        EXPECT_FALSE(State(main.Hwnd()).minimized);
        EXPECT_TRUE(State(main.Hwnd()).visible);
        main.Close();
    }
}

TEST_F(TrayTest, InMiniPlayerModeALeftClickBringsTheLyricBarAndThenTheMiniPlayerToTheTop) {
    ASSERT_TRUE(GetMiniLyricWindow().Open());
    ASSERT_TRUE(GetMiniPlayerWindow().Open());
    // A window of another kind made later covers them in their layer.
    GuiWindow cover;
    cover.SetBounds(0, 0, 1920, 1080);
    cover.SetTopmost(State(GetMiniPlayerWindow().Hwnd()).topmost);
    ASSERT_TRUE(cover.Create(platform::kNoWindow, false, kCreatePopup));
    platform::ShowNativeWindow(cover.Hwnd(), true);
    const auto place = [](platform::WindowHandle w) {
        const std::vector<platform::WindowHandle> order = platform::FakeStackingOrder();
        return std::find(order.begin(), order.end(), w) - order.begin();
    };
    ASSERT_LT(place(GetMiniPlayerWindow().Hwnd()), place(cover.Hwnd()));

    platform::FakeTrayClick(0);
    Pump();
    // Both above the cover now (the order between the two is the desktop's: a bar docked to the
    // player is owned by it and stays above it).
    EXPECT_GT(place(GetMiniPlayerWindow().Hwnd()), place(cover.Hwnd()));
    EXPECT_GT(place(GetMiniLyricWindow().Hwnd()), place(cover.Hwnd()));
    EXPECT_EQ(GetMainPlayerWindow().Hwnd(), platform::kNoWindow);
    cover.Destroy();
}

}  // namespace
