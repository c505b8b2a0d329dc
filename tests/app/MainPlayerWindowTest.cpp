#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/player/MainPlayerLayout.h"
#include "app/player/MainPlayerWindow.h"
#include "app/player/PlayerLink.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/player/PlayerCommands.h"
#include "online/images/NowPlayingPictures.h"
#include "platform/ImageEncoder.h"
#include "platform/Cursor.h"
#include "platform/window/WindowBackend.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The engine as the window sees it: the state the test sets, and every command the window sent.
class RecordingLink : public PlayerLink {
public:
    void Play() override { calls.push_back("play"); }
    void Pause() override { calls.push_back("pause"); }
    void Previous() override { calls.push_back("previous"); }
    void Next() override { calls.push_back("next"); }
    void Seek(std::uint32_t ms) override {
        calls.push_back("seek");
        seeks.push_back(ms);
        position = ms;
    }
    void VolumeUp() override { calls.push_back("louder"); }
    void VolumeDown() override { calls.push_back("quieter"); }
    std::int64_t PositionMs() override { return position; }
    std::int32_t DurationMs() override { return duration; }
    bool IsPlayingOrStarting() override { return playing; }
    bool IsStoppedOrStopping() override { return stopped; }
    bool IsBusyTooLong() override { return busy; }
    int BufferingPercent() override { return buffering; }
    bool IsOnlineSource() override { return online; }
    bool IsRadioSource() override { return radio; }
    void ToggleFavourite() override { calls.push_back("favourite"); }
    void ToggleBan() override { calls.push_back("ban"); }
    bool IsFavourite() override { return favourite; }
    bool IsBanned() override { return banned; }

    std::vector<std::string> calls;
    bool favourite = false, banned = false;
    std::vector<std::uint32_t> seeks;
    std::int64_t position = 0;
    std::int32_t duration = 0;
    bool playing = false, stopped = true, busy = false, online = false, radio = false;
    int buffering = 0;
};

class MainPlayerWindowTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        window_.SetPlayerLinkForTesting(&link_);
    }
    void TearDown() override {
        window_.Close();
        FakeDesktopTest::TearDown();
    }
    // Opened at its default place, the opening zoom finished, the pointer resting over the ticker.
    void OpenHovered() {
        ASSERT_TRUE(window_.Open());
        Ticks(20);
        const Rect r = window_.GetRect();
        platform::FakeMouseMove(r.x + 150, r.y + 20);
        Pump();
        Ticks(12);
    }
    // A desktop point from window coordinates.
    Rect Desk(const Rect& inWindow) const {
        return {window_.GetX() + inWindow.x, window_.GetY() + inWindow.y, inWindow.w, inWindow.h};
    }
    void ClickAt(const GuiWidget& widget) {
        const Rect r = Desk(widget.GetRect());
        Click(r.x + r.w / 2, r.y + r.h / 2);
        Pump();
        Ticks(2);
    }

    RecordingLink link_;
    MainPlayerWindow window_;
};

TEST(MainPlayerLayout, ButtonsCentreOnTheWidthAndTheSeekBarSpansItLessTheSides) {
    struct Case {
        std::int32_t width, play, previous, next, progress, exitX;
    };
    for (const Case c : {Case{284, 126, 91, 161, 134, 262}, Case{304, 136, 101, 171, 154, 282},
                         Case{804, 386, 351, 421, 654, 782}}) {
        const MainPlayerLayout l = ComputeMainPlayerLayout(c.width);
        EXPECT_EQ(l.play.x, c.play) << c.width;
        EXPECT_EQ(l.previous.x, c.previous) << c.width;
        EXPECT_EQ(l.next.x, c.next) << c.width;
        EXPECT_EQ(l.progress, (Rect{75, 53, c.progress, 4})) << c.width;
        EXPECT_EQ(l.exit.x, c.exitX) << c.width;
        EXPECT_EQ(l.total.x, c.width - 72) << c.width;
    }
}

TEST_F(MainPlayerWindowTest, OpensAtItsDefaultPlaceAndKeepsItsWidthWithinLimits) {
    ASSERT_TRUE(window_.Open());
    EXPECT_EQ(State(window_.Hwnd()).rect, (platform::ScreenRect{338, 98, 304, 68}));
    EXPECT_TRUE(window_.IsLayered());
    EXPECT_TRUE(Docking::IsLeader(&window_));

    window_.SetWidth(200);
    EXPECT_EQ(window_.GetWidth(), 284);
    EXPECT_EQ(window_.PlayButton().GetX(), 126);
    EXPECT_EQ(window_.PreviousButton().GetX(), 91);
    EXPECT_EQ(window_.NextButton().GetX(), 161);
    EXPECT_EQ(window_.PauseButton().GetX(), 126);
    EXPECT_EQ(window_.Progress().GetWidth(), 134);
    EXPECT_EQ(window_.Progress().GetX(), 75);
    window_.SetWidth(2000);
    EXPECT_EQ(window_.GetWidth(), 804);
    EXPECT_EQ(window_.Progress().GetWidth(), 654);
    window_.SetHeight(90);
    EXPECT_EQ(window_.GetHeight(), 68);
}

TEST_F(MainPlayerWindowTest, AServiceTracksMarksToggleByTheirButtonsAndShowAsSpotsAsOnTheMiniPlayer) {
    link_.playing = true;
    link_.stopped = false;
    link_.duration = 60000;
    link_.online = true;
    OpenHovered();
    ASSERT_TRUE(window_.FavouriteButton().IsVisible());
    ClickAt(window_.FavouriteButton());
    now_ += 2000;  // not a double click
    ClickAt(window_.NeverPlayButton());
    EXPECT_EQ(link_.calls, (std::vector<std::string>{"favourite", "ban"}));

    // A point of each spot's halo left of its button's icon.
    for (const GuiWidget* button : {&window_.FavouriteButton(), &window_.NeverPlayButton()}) {
        const Rect r = button->GetRect();
        const auto halo = [&] { return PixelAt(window_.Hwnd(), r.x - 1, r.y + 8); };
        link_.favourite = link_.banned = false;
        window_.Invalidate();
        Ticks(2);
        const std::uint32_t plain = halo();
        link_.favourite = link_.banned = true;
        window_.Invalidate();
        Ticks(2);
        EXPECT_NE(halo(), plain) << r.x;
    }
}

TEST_F(MainPlayerWindowTest, ButtonsSendTheirCommandsAndPauseTakesPlaysPlaceWhilePlaying) {
    OpenHovered();
    EXPECT_TRUE(window_.PlayButton().IsVisible());
    EXPECT_FALSE(window_.PauseButton().IsVisible());
    ClickAt(window_.PlayButton());
    EXPECT_EQ(link_.calls, (std::vector<std::string>{"play"}));

    link_.playing = true;
    link_.stopped = false;
    link_.duration = 60000;
    Ticks(2);
    EXPECT_FALSE(window_.PlayButton().IsVisible());
    ASSERT_TRUE(window_.PauseButton().IsVisible());
    now_ += 2000;  // not a double click
    ClickAt(window_.PauseButton());
    now_ += 2000;
    ClickAt(window_.NextButton());
    now_ += 2000;
    ClickAt(window_.PreviousButton());
    EXPECT_EQ(link_.calls, (std::vector<std::string>{"play", "pause", "next", "previous"}));

    // The wheel over the window changes the volume one step per notch.
    link_.calls.clear();
    platform::FakeMouseWheel(240);
    platform::FakeMouseWheel(-120);
    Pump();
    EXPECT_EQ(link_.calls, (std::vector<std::string>{"louder", "louder", "quieter"}));
}

TEST_F(MainPlayerWindowTest, DraggingTheThumbShowsThePlaceAndSeeksOnceWhenReleased) {
    link_.playing = true;
    link_.stopped = false;
    link_.duration = 136000;  // 1000 ms per pixel of the 136 px thumb travel (154 - 2 - 16) at the default width
    link_.position = 10000;
    OpenHovered();
    const SeekBar& bar = window_.Progress();
    ASSERT_TRUE(bar.IsEnabled());
    ASSERT_EQ(bar.Maximum(), 136000);
    EXPECT_EQ(bar.ThumbPos(), 10);
    EXPECT_EQ(window_.Elapsed().Time(), 10000);
    EXPECT_EQ(window_.Total().Time(), 136000);

    const Rect r = Desk(bar.GetRect());
    const std::int32_t thumbX = r.x + bar.ThumbPos() + (bar.ThumbLength() + bar.Thickness()) / 2;
    const std::int32_t y = r.y + r.h / 2;
    platform::FakeMouseMove(thumbX, y);
    Pump();
    platform::FakeMouseButton(0, true);
    Pump();
    for (int step = 1; step <= 5; ++step) {
        platform::FakeMouseMove(thumbX + 8 * step, y);
        Pump();
        Ticks(1);
        // The playing position moves on meanwhile; the display follows the thumb, not the track.
        link_.position += 40;
        EXPECT_EQ(window_.Elapsed().Time(), std::int64_t{10000} + 8000 * step) << step;
    }
    EXPECT_TRUE(link_.seeks.empty());
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_EQ(link_.seeks, (std::vector<std::uint32_t>{50000}));
    Ticks(2);
    EXPECT_EQ(window_.Elapsed().Time(), 50000);
    EXPECT_EQ(link_.seeks.size(), 1u);
}

TEST_F(MainPlayerWindowTest, APressOnTheTrackSeeksAtOnce) {
    link_.playing = true;
    link_.stopped = false;
    link_.duration = 136000;
    OpenHovered();
    const Rect r = Desk(window_.Progress().GetRect());
    // The thumb centres on the press: 60 px along, minus half of thumb and thickness (9).
    Click(r.x + 60, r.y + r.h / 2);
    Pump();
    EXPECT_EQ(link_.seeks, (std::vector<std::uint32_t>{51000}));
}

TEST_F(MainPlayerWindowTest, StateDecidesWhatShows) {
    OpenHovered();
    // Stopped: no times, no play order, the seek bar disabled.
    EXPECT_FALSE(window_.Elapsed().IsVisible());
    EXPECT_FALSE(window_.Total().IsVisible());
    EXPECT_FALSE(window_.OrderIndicator().IsVisible());
    EXPECT_FALSE(window_.Progress().IsEnabled());

    // A radio prebuffering for too long: spinner on, bar disabled, no play order, marks shown.
    link_.stopped = false;
    link_.playing = true;
    link_.duration = 200000;
    link_.radio = link_.online = true;
    link_.busy = true;
    link_.buffering = 40;
    Ticks(20);
    EXPECT_TRUE(window_.Spinner().IsVisible());
    EXPECT_FALSE(window_.Progress().IsEnabled());
    EXPECT_FALSE(window_.OrderIndicator().IsVisible());
    EXPECT_TRUE(window_.Elapsed().IsVisible());
    EXPECT_TRUE(window_.FavouriteButton().IsVisible());
    EXPECT_TRUE(window_.NeverPlayButton().IsVisible());
    EXPECT_EQ(window_.BusyFade(), 255);

    // A local file plays normally again.
    link_.radio = link_.online = link_.busy = false;
    link_.buffering = 0;
    Ticks(20);
    EXPECT_FALSE(window_.Spinner().IsVisible());
    EXPECT_TRUE(window_.Progress().IsEnabled());
    EXPECT_TRUE(window_.OrderIndicator().IsVisible());
    EXPECT_FALSE(window_.FavouriteButton().IsVisible());
    EXPECT_EQ(window_.BusyFade(), 0);
}

TEST_F(MainPlayerWindowTest, AwayFromTheWindowTheRightDisplayShowsThePosition) {
    link_.playing = true;
    link_.stopped = false;
    link_.duration = 200000;
    link_.position = 65000;
    OpenHovered();
    EXPECT_EQ(window_.Total().Time(), 200000);
    platform::FakeMouseMove(1500, 900);
    Pump();
    Ticks(12);
    EXPECT_EQ(window_.Total().Time(), 65000);
}

TEST_F(MainPlayerWindowTest, FilesCanBeDroppedOnTheBar) {
    OpenHovered();
    const std::vector<std::string> paths{"/music/a.flac"};
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Enter, 400, 120, 0, paths), platform::DROPEFFECT_COPY);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Over, 410, 120, 0, paths), platform::DROPEFFECT_COPY);
    // Without a library there is no default list to add to: the drop is taken and nothing else happens.
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Drop, 410, 120, 0, paths), platform::DROPEFFECT_COPY);
    EXPECT_TRUE(Gui::IsRunning());
}

TEST_F(MainPlayerWindowTest, TheBarAsksTheMainWindowForTheMenuAndTheModeAndClosingEndsTheLoop) {
    std::vector<std::uintptr_t> posted;
    const platform::WindowHandle hub =
        platform::CreateMessageWindow([&](platform::WindowHandle, std::uint32_t m, std::uintptr_t wp, std::intptr_t) {
            if (m == WM_APP_NOTIFY) posted.push_back(wp);
            return std::intptr_t{0};
        });
    SetMainWindow(hub);
    OpenHovered();
    const Rect ticker = Desk(window_.Ticker().GetRect());
    // A right press that no element takes: the main menu.
    Click(ticker.x + 100, ticker.y + 5, 1);
    Pump();
    now_ += 2000;
    // A double click on the bar: the other player mode.
    Click(ticker.x + 100, ticker.y + 5);
    Click(ticker.x + 100, ticker.y + 5);
    Pump();
    EXPECT_EQ(posted, (std::vector<std::uintptr_t>{NOTIFY_SHOW_MAIN_MENU, NOTIFY_TOGGLE_PLAYER_MODE}));

    // The desktop's close request ends the UI loop; the run loop closes the window afterwards.
    platform::FakeCloseRequest(window_.Hwnd());
    Pump();
    EXPECT_FALSE(Gui::IsRunning());
    EXPECT_NE(window_.Hwnd(), platform::kNoWindow);
    SetMainWindow(platform::kNoWindow);
    platform::DestroyMessageWindow(hub);
}

}  // namespace

namespace {

// A press that waited while the pointer moved on goes where it happened: onto the seek thumb,
// not to the volume column or the window's drag, wherever the pointer has gone meanwhile.
TEST_F(MainPlayerWindowTest, APressOnTheThumbGoesToTheThumbWhereverThePointerWentSince) {
    struct Case {
        const char* name;
        std::int32_t driftX, driftY;  // where the pointer is when the press is handled (window coordinates)
    };
    for (const Case c : {Case{"onto the volume column", 20, 30}, Case{"off the window", -40, 30}}) {
        SCOPED_TRACE(c.name);
        link_ = RecordingLink{};
        link_.playing = true;
        link_.stopped = false;
        link_.duration = 136000;
        link_.position = 10000;
        OpenHovered();
        const float volume = GetVolume();
        const SeekBar& bar = window_.Progress();
        const Rect r = Desk(bar.GetRect());
        const std::int32_t thumbX = r.x + bar.ThumbPos() + (bar.ThumbLength() + bar.Thickness()) / 2;
        const std::int32_t y = r.y + r.h / 2;
        platform::FakeMouseMove(thumbX, y);
        Pump();
        platform::FakeMouseButtonAt(0, true, thumbX, y);
        platform::FakeMouseButtonAt(0, false, thumbX, y);
        platform::SetFakeCursorForTesting(true, window_.GetX() + c.driftX, window_.GetY() + c.driftY);
        platform::PumpMessages();  // the press alone
        EXPECT_TRUE(bar.IsDragging());
        EXPECT_FALSE(window_.Volume().IsPressed());
        EXPECT_EQ(GetVolume(), volume);
        Pump();
        EXPECT_EQ(window_.GetRect(), (Rect{338, 98, 304, 68}));
        EXPECT_EQ(link_.seeks, (std::vector<std::uint32_t>{10000}));
        window_.Close();
        now_ += 2000;  // the next press is not a double click
    }
}

// The desktop reports the pointer leaving at the end of each click's grab while it rests on the
// button; the next click without a move still reaches the button that shows there.
TEST_F(MainPlayerWindowTest, ClicksWithoutAMoveReachTheButtonUnderTheRestingPointer) {
    OpenHovered();
    const Rect play = Desk(window_.PlayButton().GetRect());
    platform::FakeMouseMove(play.x + 16, play.y + 16);
    Pump();
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(0, false);
    Pump();
    platform::DeliverToWindow(window_.Hwnd(), platform::WM_MOUSELEAVE, 0, 0);
    link_.playing = true;
    link_.stopped = false;
    link_.duration = 60000;
    Ticks(2);
    ASSERT_TRUE(window_.PauseButton().IsVisible());
    now_ += 2000;
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_EQ(link_.calls, (std::vector<std::string>{"play", "pause"}));
}

// Without blur behind the bar, the body takes the theme's alpha for systems without glass; the
// cover is opaque whether or not glass is behind it.
TEST_F(MainPlayerWindowTest, TheBodyHasTheNonGlassAlphaWithoutBlurAndTheCoverIsOpaque) {
    struct Case {
        bool blur;
        std::uint32_t bodyMin, bodyMax;
    };
    for (const Case c : {Case{true, 0, 64}, Case{false, 128, 200}}) {
        SCOPED_TRACE(c.blur ? "with blur" : "without blur");
        platform::SetFakeBlurOffered(c.blur);
        link_.playing = true;
        link_.stopped = false;
        link_.duration = 60000;
        ASSERT_TRUE(window_.Open());
        Ticks(30);  // the opening and the cover's blend are over; the pointer is elsewhere
        // A spot of bare body between the cover and the ticker text, and the cover's middle.
        const std::uint32_t body = AlphaAt(window_.Hwnd(), 76, 30);
        EXPECT_GE(body, c.bodyMin);
        EXPECT_LE(body, c.bodyMax);
        for (const auto& [x, y] : {std::pair{20, 10}, {43, 34}, {70, 60}})
            EXPECT_GE(AlphaAt(window_.Hwnd(), x, y), 250u) << x << "," << y;
        window_.Close();
    }
}

TEST_F(MainPlayerWindowTest, TheCoverShowsTheNowPlayingPictureOnceItArrivesAndTheFirstAfterATrackChange) {
    TempDir dir;
    const auto png = [&dir](const std::string& name, std::uint32_t argb) {
        const std::vector<std::uint32_t> pixels(32 * 32, argb);
        EXPECT_TRUE(platform::WritePngFile(dir.File(name), pixels.data(), 32, 32));
        return Utf8ToWide(dir.File(name));
    };
    NowPlayingPictures& pictures = GetNowPlayingPictures();
    pictures.Clear();
    ASSERT_TRUE(window_.Open());
    Ticks(30);
    const PicturePanel& panel = window_.Picture();
    EXPECT_FALSE(panel.ShowsPicture());
    const auto middle = [&panel] { return panel.Shown().GetPixel(panel.Shown().Width() / 2, panel.Shown().Height() / 2); };

    // A service track's picture arrives after the track change: it blends in.
    ASSERT_TRUE(pictures.AddPictureFile(png("red.png", 0xFFE00000u)));
    window_.RefreshPictureIfArrived();
    Ticks(30);
    EXPECT_TRUE(panel.ShowsPicture());
    EXPECT_GT((middle() >> 16) & 0xFF, 0xC0u);
    EXPECT_LT((middle() >> 8) & 0xFF, 0x20u);
    // A second arrival does not start the blend again.
    ASSERT_TRUE(pictures.AddPictureFile(png("green.png", 0xFF00E000u)));
    window_.RefreshPictureIfArrived();
    EXPECT_GT(panel.TickCount(), 25);

    // A track change starts from the first picture, and one without pictures shows the placeholder.
    Ticks(PicturePanel::kSlideTicks - 25);
    EXPECT_EQ(panel.PictureIndex(), 1u);
    window_.RefreshPicture(false);
    EXPECT_EQ(panel.PictureIndex(), 0u);
    pictures.Clear();
    window_.RefreshPicture(false);
    EXPECT_FALSE(panel.ShowsPicture());
}

}  // namespace
