/*
 * Tests the mini player bar first as a window of its own, then the swap between it and the main
 * player through the process-wide windows. RecordingLink takes the engine's place: a test writes
 * its state fields, the next tick makes the bar read them, and the commands the bar sends are
 * collected in order in calls. Commands do not change that state, so a test sets the result of a
 * click itself. The swap tests also touch the global settings, which their fixture saves and
 * restores.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/hub/HubActions.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/miniplayer/MiniPlayerLayout.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/miniplayer/PlayerModeSwitch.h"
#include "app/player/MainPlayerWindow.h"
#include "app/player/PlayerLink.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/window/WindowBackend.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// The engine as the bar sees it: the state the test sets, and every command the bar sent.
class RecordingLink : public PlayerLink {
public:
    // Commands are logged and nothing more: after a click on play, `playing` is still false until
    // the test sets it, and the pause button does not appear before that.
    void Play() override { calls.push_back("play"); }
    void Pause() override { calls.push_back("pause"); }
    void Previous() override { calls.push_back("previous"); }
    void Next() override { calls.push_back("next"); }
    // The target position is dropped, so the log tells that a seek was sent but not where to.
    void Seek(std::uint32_t) override { calls.push_back("seek"); }
    void VolumeUp() override { calls.push_back("louder"); }
    void VolumeDown() override { calls.push_back("quieter"); }
    void ToggleFavourite() override { calls.push_back("favourite"); }
    void ToggleBan() override { calls.push_back("ban"); }
    std::int64_t PositionMs() override { return position; }
    std::int32_t DurationMs() override { return duration; }
    bool IsPlayingOrStarting() override { return playing; }
    bool IsStoppedOrStopping() override { return stopped; }
    bool IsBusyTooLong() override { return busy; }
    int BufferingPercent() override { return buffering; }
    bool IsOnlineSource() override { return online; }
    bool IsRadioSource() override { return false; }
    bool IsFavourite() override { return favourite; }
    bool IsBanned() override { return false; }

    // A local file playing at `ms` of four minutes.
    void PlayLocal(std::int64_t ms) {
        playing = true;
        stopped = false;
        duration = 240000;
        position = ms;
    }

    std::vector<std::string> calls;
    std::int64_t position = 0;
    std::int32_t duration = 0;
    bool playing = false, stopped = true, busy = false, online = false, favourite = false;
    int buffering = 0;
};

class MiniPlayerWindowTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        window_.SetPlayerLinkForTesting(&link_);
    }
    void TearDown() override {
        // Closes the window while the fake desktop still stands; the base class takes that down
        // last.
        window_.Close();
        gNowPlayingLyrics.Reset();
        FakeDesktopTest::TearDown();
    }
    void OpenSettled() {
        ASSERT_TRUE(window_.Open());
        // Twenty ticks let the opening finish, so that later readings of alpha and pixels are not
        // taken in the middle of it.
        Ticks(20);
    }
    void HoverTicker() {
        // The pointer goes to a point inside the ticker, 30 px from its left end, and 12 ticks
        // carry the hover fade to its full 192.
        const Rect r = Desk(window_.Ticker().GetRect());
        platform::FakeMouseMove(r.x + 30, r.y + 8);
        Pump();
        Ticks(12);
    }
    void LeaveWindow() {
        // Far outside the bar, which at its default place ends at x 642 and y 122. The 30 ticks
        // give the hover fade time to run back.
        platform::FakeMouseMove(1500, 900);
        Pump();
        Ticks(30);
    }
    Rect Desk(const Rect& inWindow) const {
        // Moves a rectangle from window to desktop coordinates and keeps its size: the mode button
        // {277, 4, 9, 9} of a bar at 338, 98 becomes {615, 102, 9, 9}.
        return {window_.GetX() + inWindow.x, window_.GetY() + inWindow.y, inWindow.w, inWindow.h};
    }
    void ClickAt(const GuiWidget& widget) {
        const Rect r = Desk(widget.GetRect());
        Click(r.x + r.w / 2, r.y + r.h / 2);
        Pump();
        Ticks(2);
        now_ += 2000;  // the next click is not a double click
    }

    // Declared before the window and so destroyed after it, which keeps the window's pointer to
    // the link valid for the window's whole life.
    RecordingLink link_;
    MiniPlayerWindow window_;
};

TEST(MiniPlayerLayout, ThePlayControlsCentreAndTheRestHoldToTheRightEdge) {
    struct Case {
        std::int32_t width, play;
    };
    // The play button starts at (w - 16) / 2, rounded down: 94 for 204, 144 for 304, and 394 for
    // 805, where the half pixel is dropped. The layout takes the width as given; 805 is already
    // beyond the window's own limit of 804.
    for (const Case c : {Case{204, 94}, Case{304, 144}, Case{805, 394}}) {
        const std::int32_t w = c.width;
        const MiniPlayerLayout l = ComputeMiniPlayerLayout(w);
        EXPECT_EQ(l.play, (Rect{c.play, 4, 16, 16})) << w;
        // The neighbours stand 20 px away, a 16 px button and a gap of 4.
        EXPECT_EQ(l.previous.x, c.play - 20) << w;
        EXPECT_EQ(l.next.x, c.play + 20) << w;
        EXPECT_EQ(l.favourite, (Rect{w - 67, 4, 16, 16})) << w;
        EXPECT_EQ(l.neverPlay, (Rect{w - 49, 4, 16, 16})) << w;
        EXPECT_EQ(l.mode, (Rect{w - 27, 4, 9, 9})) << w;
        EXPECT_EQ(l.exit, (Rect{w - 17, 4, 9, 9})) << w;
        EXPECT_EQ(l.spinner.x, w - 20) << w;
        // The ticker starts at 50, right of the time and the volume, and ends 8 px before the
        // edge: at 304 it is 246 wide and ends at 296.
        EXPECT_EQ(l.ticker, (Rect{50, 3, w - 58, 18})) << w;
        EXPECT_EQ(l.time.x, 10) << w;
        EXPECT_EQ(l.volume, (Rect{9, 6, 11, 12})) << w;
    }
}

TEST_F(MiniPlayerWindowTest, OpensAtItsDefaultPlaceAsTheLeaderAndKeepsItsWidthWithinLimits) {
    ASSERT_TRUE(window_.Open());
    EXPECT_EQ(State(window_.Hwnd()).rect, (platform::ScreenRect{338, 98, 304, 24}));
    EXPECT_TRUE(window_.IsLayered());
    EXPECT_TRUE(Docking::IsLeader(&window_));

    // Widths below 204 and above 804 are brought to the nearest limit, and the children are laid
    // out for the corrected width: the ticker gets 204 - 58 = 146, the exit button later 804 - 17
    // = 787.
    window_.SetWidth(100);
    EXPECT_EQ(window_.GetWidth(), 204);
    // Narrowed, the play button stays centred and the marks keep their distance from the edge.
    EXPECT_EQ(window_.PlayButton().GetX(), 94);
    EXPECT_EQ(window_.PauseButton().GetX(), 94);
    EXPECT_EQ(window_.FavouriteButton().GetX(), 204 - 67);
    EXPECT_EQ(window_.NeverPlayButton().GetX(), 204 - 49);
    EXPECT_EQ(window_.Ticker().GetWidth(), 146);
    window_.SetWidth(2000);
    EXPECT_EQ(window_.GetWidth(), 804);
    EXPECT_EQ(window_.ExitButton().GetX(), 787);
    // The height is fixed, so a request for 60 leaves 24.
    window_.SetHeight(60);
    EXPECT_EQ(window_.GetHeight(), 24);

    // The reset puts the bar back and leaves it closed.
    window_.SetBounds(700, 500, 400, 24);
    // Position and width both differ from the defaults first, so that the reset has something to
    // undo.
    window_.ResetPosition();
    EXPECT_EQ(window_.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(window_.GetRect(), (Rect{338, 98, 304, 24}));
}

TEST_F(MiniPlayerWindowTest, HoveringSwapsTheTimeForTheVolumeAndTheTitleButtons) {
    link_.PlayLocal(65000);
    OpenSettled();
    // Starts from a known state with the pointer away, where the time shows and the volume and the
    // title buttons are faded out.
    LeaveWindow();
    EXPECT_TRUE(window_.Time().IsVisible());
    EXPECT_EQ(window_.Time().Time(), 65000);
    EXPECT_GE(window_.Time().Alpha(), 128);
    EXPECT_EQ(window_.Volume().Alpha(), 0);
    EXPECT_EQ(window_.ModeButton().NormalAlpha(), 0);
    EXPECT_EQ(window_.ExitButton().NormalAlpha(), 0);

    HoverTicker();
    EXPECT_EQ(window_.Time().Alpha(), 0);
    EXPECT_GT(window_.Volume().Alpha(), 0);
    EXPECT_EQ(window_.ModeButton().NormalAlpha(), 192);
    EXPECT_EQ(window_.ExitButton().NormalAlpha(), 192);
    EXPECT_EQ(window_.PlayButton().NormalAlpha(), 192);

    // Away again, the time comes back unless the volume's number still shows.
    window_.Volume().SetValue(window_.Volume().Value() == 50 ? 40 : 50);
    platform::FakeMouseMove(1500, 900);
    Pump();
    // Two ticks are too few for the number to fade, so it still holds the place and the time has
    // to stay hidden. The 60 ticks further down let the number go and the time return.
    Ticks(2);
    EXPECT_GT(window_.Volume().NumberAlpha(), 0);
    EXPECT_EQ(window_.Time().Alpha(), 0);
    Ticks(60);
    EXPECT_EQ(window_.Volume().NumberAlpha(), 0);
    EXPECT_GE(window_.Time().Alpha(), 128);

    // Stopped: no time at all.
    link_.stopped = true;
    link_.playing = false;
    Ticks(2);
    EXPECT_FALSE(window_.Time().IsVisible());
    EXPECT_EQ(window_.Time().Time(), 0);
}

TEST_F(MiniPlayerWindowTest, ButtonsSendTheirCommandsAndTheMarksShowOnlyForServiceTracks) {
    OpenSettled();
    HoverTicker();
    ClickAt(window_.PlayButton());
    // The click above left only a log entry; this makes the engine appear to play, and the ticks
    // let the bar swap its play button for the pause button.
    link_.PlayLocal(1000);
    Ticks(2);
    EXPECT_FALSE(window_.PlayButton().IsVisible());
    ASSERT_TRUE(window_.PauseButton().IsVisible());
    ClickAt(window_.PauseButton());
    ClickAt(window_.NextButton());
    ClickAt(window_.PreviousButton());
    // A local track never shows the favourite and never-play buttons.
    EXPECT_FALSE(window_.FavouriteButton().IsVisible());
    EXPECT_FALSE(window_.NeverPlayButton().IsVisible());

    // The same playing track now counts as a service track, so the source alone brings the two
    // marks out.
    link_.online = true;
    Ticks(2);
    ASSERT_TRUE(window_.FavouriteButton().IsVisible());
    ASSERT_TRUE(window_.NeverPlayButton().IsVisible());
    ClickAt(window_.FavouriteButton());
    ClickAt(window_.NeverPlayButton());
    // Comparing the whole log proves the order as well, and that no click sent a second command.
    EXPECT_EQ(link_.calls,
              (std::vector<std::string>{"play", "pause", "next", "previous", "favourite", "ban"}));

    // The wheel over the bar changes the volume one step per notch.
    link_.calls.clear();
    // A notch is 120, so 240 is two notches up and gives two commands; -120 gives one down.
    platform::FakeMouseWheel(240);
    platform::FakeMouseWheel(-120);
    Pump();
    EXPECT_EQ(link_.calls, (std::vector<std::string>{"louder", "louder", "quieter"}));
}

TEST_F(MiniPlayerWindowTest, AFavouriteGetsASpotBehindItsButton) {
    link_.PlayLocal(1000);
    link_.online = true;
    OpenSettled();
    HoverTicker();
    const Rect fav = window_.FavouriteButton().GetRect();
    // A point of the spot's halo left of the button's icon.
    const auto halo = [&] { return PixelAt(window_.Hwnd(), fav.x - 1, fav.y + 8) & 0xFFFFFFu; };
    const std::uint32_t plain = halo();
    link_.favourite = true;
    // Asks for a repaint, since changing a field of the link draws nothing by itself. The pointer
    // has not moved, so the favourite state is what differs between the two readings.
    window_.Invalidate();
    Ticks(2);
    EXPECT_NE(halo(), plain);
}

TEST_F(MiniPlayerWindowTest, TheBarAsksTheMainWindowForTheModeAndTheMenuAndClosingEndsTheLoop) {
    std::vector<std::uintptr_t> posted;
    // A message window takes the hub's place. It keeps the first parameter of each notification in
    // order and ignores other messages, so the bar's requests can be checked without a hub acting
    // on them.
    const platform::WindowHandle hub = platform::CreateMessageWindow(
        [&](platform::WindowHandle, std::uint32_t m, std::uintptr_t wp, std::intptr_t) {
            if (m == WM_APP_NOTIFY) posted.push_back(wp);
            return std::intptr_t{0};
        });
    SetMainWindow(hub);
    OpenSettled();
    HoverTicker();
    ClickAt(window_.ModeButton());
    const Rect ticker = Desk(window_.Ticker().GetRect());
    // A right click on the ticker asks for the main menu.
    Click(ticker.x + 20, ticker.y + 9, 1);
    Pump();
    // Moves the clock on, so that the right click cannot count towards the double click that
    // follows.
    now_ += 2000;
    // Two clicks without a pause make a double click, which sends the same request as the mode
    // button.
    Click(ticker.x + 20, ticker.y + 9);
    Click(ticker.x + 20, ticker.y + 9);
    Pump();
    EXPECT_EQ(posted, (std::vector<std::uintptr_t>{NOTIFY_TOGGLE_PLAYER_MODE, NOTIFY_SHOW_MAIN_MENU,
                                                   NOTIFY_TOGGLE_PLAYER_MODE}));

    // The bar is the program's main window in this mode, so closing it from the desktop ends the
    // GUI loop too.
    platform::FakeCloseRequest(window_.Hwnd());
    Pump();
    EXPECT_FALSE(Gui::IsRunning());
    // The global handle is cleared before the window goes, so that it never names a destroyed one.
    // The window must go before the test returns, as its handler writes to the local `posted`.
    SetMainWindow(platform::kNoWindow);
    platform::DestroyMessageWindow(hub);
}

// The bar moves the now-playing lyrics with the position on every tick, and tells the lyric bar
// to repaint when the line changes, even while no lyric window is open.
TEST_F(MiniPlayerWindowTest, TheTickMovesTheNowPlayingLyricsToThePosition) {
    {
        // Held for parsing and sorting and released at the end of the block, before the ticks
        // begin to move the same lyrics.
        ByteLockGuard guard(gNowPlayingLyrics.lock);
        for (std::u16string_view line : {u"[00:01.00]第一句", u"[00:05.00]第二句", u"[00:09.00]第三句"})
            gNowPlayingLyrics.ParseLine(line);
        gNowPlayingLyrics.SortLines();
    }
    int repaints = 0;
    window_.SetLyricRepaint([&] { ++repaints; });
    // 500 ms lies before the first line at 1000, so the current line is -1, meaning none yet.
    link_.PlayLocal(500);
    OpenSettled();
    EXPECT_EQ(gNowPlayingLyrics.currentLine, -1);

    struct Step {
        std::int64_t position;
        std::int32_t line;
    };
    for (const Step s : {Step{1000, 0}, Step{6000, 1}, Step{9500, 2}, Step{2000, 0}}) {
        link_.position = s.position;
        // Cleared just before the tick, so that the count belongs to this line change alone.
        repaints = 0;
        Tick();
        EXPECT_EQ(gNowPlayingLyrics.currentLine, s.line) << s.position;
        EXPECT_GT(repaints, 0) << s.position;
        // The slide runs out; then an unchanged position asks for nothing.
        Ticks(20);
        repaints = 0;
        Ticks(3);
        EXPECT_EQ(repaints, 0) << s.position;
    }
    // Stopped: position 0, before the first line.
    link_.stopped = true;
    Tick();
    EXPECT_EQ(gNowPlayingLyrics.currentLine, -1);
}

// The mode switch through the global windows, as the hub runs it.
class PlayerModeSwitchTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        // A copy of the global settings, which TearDown writes back after the windows have closed,
        // so that what the switches and closes change there does not last.
        saved_ = gSettings;
        GetMainPlayerWindow().SetPlayerLinkForTesting(&link_);
        GetMiniPlayerWindow().SetPlayerLinkForTesting(&link_);
    }
    void TearDown() override {
        GetMiniPlayerWindow().Close();
        GetMainPlayerWindow().Close();
        GetMiniLyricWindow().Close();
        gSettings = saved_;
        const Rect main = MainPlayerLayoutRect();
        // The main player goes back to its first place by hand, while the mini player has its own
        // reset; otherwise the next test would open them where this one left them.
        GetMainPlayerWindow().SetBounds(main.x, main.y, main.w, main.h);
        GetMiniPlayerWindow().ResetPosition();
        // The global windows live on after link_ is gone, so neither may keep its address.
        GetMainPlayerWindow().SetPlayerLinkForTesting(nullptr);
        GetMiniPlayerWindow().SetPlayerLinkForTesting(nullptr);
        FakeDesktopTest::TearDown();
    }
    static Rect MainPlayerLayoutRect() { return {338, 98, 304, 68}; }
    RecordingLink link_;
    Settings saved_;
};

TEST_F(PlayerModeSwitchTest, EachSwitchShowsOneWindowAndEachComesBackWhereItWasLeft) {
    MainPlayerWindow& main = GetMainPlayerWindow();
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    ASSERT_TRUE(main.Open());
    // A place and width unlike the defaults, so that coming back to them later cannot be mistaken
    // for a fresh layout.
    main.SetBounds(100, 200, 400, 68);
    EXPECT_FALSE(IsMiniPlayerMode());

    // The toggle swaps the players and applies the new mode's layout, which opens the lyric bar;
    // SwitchPlayerMode below makes the bare swap.
    TogglePlayerMode();
    EXPECT_TRUE(IsMiniPlayerMode());
    EXPECT_EQ(main.Hwnd(), platform::kNoWindow);
    ASSERT_NE(mini.Hwnd(), platform::kNoWindow);
    EXPECT_TRUE(Docking::IsLeader(&mini));
    // The mini player opens at its own place, not at the 100, 200 where the main player stood.
    EXPECT_EQ(State(mini.Hwnd()).rect, (platform::ScreenRect{338, 98, 304, 24}));
    // The mini player mode's layout opens the mini lyric bar beside it.
    EXPECT_TRUE(GetMiniLyricWindow().IsOpen());
    // 250 is within the limits of 204 and 804, so it is kept as given and can be compared after
    // the round trip.
    mini.SetBounds(900, 700, 250, 24);

    // The result tells the mode now in force: false with the main player showing, true with the
    // mini player.
    EXPECT_FALSE(SwitchPlayerMode());
    EXPECT_EQ(mini.Hwnd(), platform::kNoWindow);
    ASSERT_NE(main.Hwnd(), platform::kNoWindow);
    EXPECT_TRUE(Docking::IsLeader(&main));
    EXPECT_EQ(State(main.Hwnd()).rect, (platform::ScreenRect{100, 200, 400, 68}));

    EXPECT_TRUE(SwitchPlayerMode());
    ASSERT_NE(mini.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(State(mini.Hwnd()).rect, (platform::ScreenRect{900, 700, 250, 24}));
    // The mini player and the bar (the bare swap leaves the panels alone).
    EXPECT_EQ(platform::FakeStackingOrder().size(), 2u);
}

TEST_F(PlayerModeSwitchTest, TheClosedPlayerShowsTheTrackThatStartedMeanwhile) {
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    // Idle, the bar's rotation starts with the product's name.
    constexpr std::u16string_view kIdle = u"KELVARO";
    ASSERT_TRUE(GetMainPlayerWindow().Open());
    // Puts the process-wide texts into the idle state, whatever an earlier test left there.
    RefreshNowPlaying(false);
    ASSERT_TRUE(SwitchPlayerMode());
    Tick();
    EXPECT_EQ(mini.Ticker().Texts().current, kIdle);
    ASSERT_FALSE(SwitchPlayerMode());
    // A track starts while the bar is closed: it opens showing the track, not the idle texts.
    RefreshNowPlaying(true);
    ASSERT_TRUE(SwitchPlayerMode());
    Tick();
    EXPECT_NE(mini.Ticker().Texts().current, kIdle);
    // The texts are shared by the process, so they go back to idle for the tests that follow.
    RefreshNowPlaying(false);
}

TEST_F(PlayerModeSwitchTest, DialogBracketsDisableAndEnableTheBarInMiniPlayerMode) {
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    ASSERT_TRUE(GetMainPlayerWindow().Open());
    ASSERT_TRUE(SwitchPlayerMode());
    // The dialog calls name no window; in this mode they have to reach the mini player instead of
    // the closed main player.
    DisableMainWindows();
    EXPECT_FALSE(mini.IsEnabled());
    EnableMainWindows();
    EXPECT_TRUE(mini.IsEnabled());
    // Enabling also hands the keyboard focus back to the bar, so keys work again once a dialog has
    // closed.
    EXPECT_EQ(platform::GetKeyboardFocus(), mini.Hwnd());
}

}  // namespace
