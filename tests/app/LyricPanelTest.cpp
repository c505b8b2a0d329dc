#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/hub/HubActions.h"
#include "app/hub/MenuCommands.h"
#include "app/layout/LayoutPanels.h"
#include "app/layout/WindowLayout.h"
#include "app/lyricpanel/LyricPanelMenu.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/lyricpanel/PanelAnimation.h"
#include "app/lyricpanel/TrackInfoOverlay.h"
#include "app/player/MainPlayerWindow.h"
#include "app/player/PlayerLink.h"
#include "app/startup/LibraryLinks.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/Cursor.h"
#include "platform/ImageEncoder.h"
#include "platform/TextRenderer.h"
#include "platform/window/NativeWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// --- The picture square ---------------------------------------------------------------------------

struct SquareCase {
    std::int32_t w, h, blend;
    std::int32_t x, y, size;
};

TEST(LyricPanelGeometryTest, ThePictureSquareBlendsBetweenTheSmallAndTheLargePlace) {
    const SquareCase cases[] = {
        // The default size: small 75 at 18, large 127 centred.
        {300, 204, 0, 18, 64, 75},
        {300, 204, 256, 86, 38, 127},
        {300, 204, 128, 52, 51, 101},
        // The minimum width: a quarter of it is the small square.
        {280, 204, 0, 17, 67, 70},
        {280, 204, 256, 76, 38, 127},
        // The maximum: the large square stops at 256.
        {800, 800, 0, 50, 300, 200},
        {800, 800, 256, 272, 272, 256},
        // Wide and low: the height limits both squares.
        {800, 204, 0, 31, 38, 127},
        {800, 204, 256, 336, 38, 127},
    };
    for (const SquareCase& c : cases) {
        const PictureSquare s = ComputePictureSquare(c.w, c.h, c.blend);
        EXPECT_EQ(s.x, c.x) << c.w << "x" << c.h << " r " << c.blend;
        EXPECT_EQ(s.y, c.y) << c.w << "x" << c.h << " r " << c.blend;
        EXPECT_EQ(s.size, c.size) << c.w << "x" << c.h << " r " << c.blend;
    }
}

// The lyric area's left edge settles beside the small picture, or at 10 without pictures.
TEST(LyricPanelGeometryTest, TheLyricEdgeStandsBesideTheSmallPicture) {
    struct EdgeCase {
        std::int32_t w, h, pictures;
        bool displayPicture;
        std::int32_t edge;
    };
    const EdgeCase cases[] = {
        {300, 204, 1, true, 112}, {280, 204, 2, true, 105}, {800, 800, 1, true, 300},
        {300, 204, 0, true, 10},  {300, 204, 1, false, 10},
    };
    for (const EdgeCase& c : cases) {
        PanelAnimation a;
        a.Open();
        PanelTickInput in{.positionMs = 30000,
                          .durationMs = 200000,
                          .pictureCount = c.pictures,
                          .displayPicture = c.displayPicture,
                          .lyricActive = true,
                          .width = c.w,
                          .height = c.h};
        for (int i = 0; i < 100; ++i) a.Step(in);
        EXPECT_EQ(a.lyricTarget, c.edge) << c.w << "x" << c.h;
        EXPECT_EQ(a.lyricLeft, c.edge) << c.w << "x" << c.h;
        // The lyrics show, so the picture stays small at the left.
        EXPECT_EQ(a.blend, 0);
    }
}

// --- The tick -------------------------------------------------------------------------------------

PanelTickInput Playing(std::int64_t p, std::int32_t pictures, bool lyrics) {
    return PanelTickInput{.positionMs = p,
                          .durationMs = 200000,
                          .pictureCount = pictures,
                          .lyricActive = lyrics,
                          .width = 300,
                          .height = 204};
}

TEST(LyricPanelTickTest, WithNothingToShowTheLogoFadesInWithinSixteenTicks) {
    PanelAnimation a;
    a.Restart();
    for (int i = 0; i < 15; ++i) a.Step(Playing(30000, 0, false));
    EXPECT_LT(a.logoAlpha, 255);
    a.Step(Playing(30000, 0, false));
    EXPECT_EQ(a.logoAlpha, 255);
    EXPECT_EQ(a.pictureAlpha, 0);
    EXPECT_EQ(a.lyricAlpha, 0);
    // Lyrics arriving take the logo away again.
    for (int i = 0; i < 16; ++i) a.Step(Playing(30000, 0, true));
    EXPECT_EQ(a.logoAlpha, 0);
}

TEST(LyricPanelTickTest, TheLayoutSlidesFastToTheLyricsAndGrowsSlowlyWithout) {
    PanelAnimation a;
    a.Restart();
    std::vector<std::int32_t> blends, alphas;
    for (int i = 0; i < 8; ++i) {
        a.Step(Playing(30000, 1, true));
        blends.push_back(a.blend);
        alphas.push_back(a.lyricAlpha);
    }
    // The lyric alpha climbs by 8; the picture waits large until it passes 32, then moves by
    // distance / 8 + 2 a tick.
    EXPECT_EQ(alphas, (std::vector<std::int32_t>{8, 16, 24, 32, 40, 48, 56, 64}));
    EXPECT_EQ(blends, (std::vector<std::int32_t>{256, 256, 256, 256, 256, 222, 193, 167}));

    PanelAnimation grow;
    grow.Open();
    grow.Relayout(300, 204);
    std::vector<std::int32_t> growth;
    for (int i = 0; i < 4; ++i) {
        grow.Step(Playing(30000, 1, false));
        growth.push_back(grow.blend);
    }
    // Toward 256 by distance / 32 + 4.
    EXPECT_EQ(growth, (std::vector<std::int32_t>{12, 23, 34, 44}));
    EXPECT_EQ(grow.square.size, ComputePictureSquare(300, 204, 44).size);
}

TEST(LyricPanelTickTest, ThePictureFadesInAfterTheFirstSecondAndEverythingFadesOutAtTheEnd) {
    PanelAnimation a;
    a.Restart();
    a.Step(Playing(900, 1, true));
    EXPECT_EQ(a.pictureAlpha, 0);
    a.Step(Playing(1100, 1, true));
    a.Step(Playing(1140, 1, true));
    EXPECT_EQ(a.pictureAlpha, 12);
    for (int i = 0; i < 60; ++i) a.Step(Playing(30000, 1, true));
    EXPECT_EQ(a.pictureAlpha, 255);
    EXPECT_EQ(a.lyricAlpha, 255);
    // The last two seconds: the picture by 10, the lyrics by 8.
    a.Step(Playing(198500, 1, true));
    EXPECT_EQ(a.pictureAlpha, 245);
    EXPECT_EQ(a.lyricAlpha, 247);
    // "display_lyric" off: the lyrics go by 16.
    PanelTickInput off = Playing(30000, 1, true);
    off.displayLyric = false;
    a.Step(off);
    EXPECT_EQ(a.lyricAlpha, 231);
}

// Counts the ticks between the slideshow's advances over a long stretch of a track.
std::vector<int> AdvanceTicks(std::int32_t pictures, int ticks, std::int64_t p = 30000) {
    PanelAnimation a;
    a.Restart();
    std::vector<int> at;
    for (int i = 0; i < ticks; ++i) {
        if (a.Step(Playing(p, pictures, true)).advancePicture) at.push_back(i);
    }
    return at;
}

TEST(LyricPanelTickTest, TheSlideshowFlipsEveryTwelveSecondsOnlyWithMoreThanOnePicture) {
    EXPECT_TRUE(AdvanceTicks(1, 3000).empty());
    EXPECT_TRUE(AdvanceTicks(0, 3000).empty());
    const std::vector<int> at = AdvanceTicks(3, 3000);
    ASSERT_GE(at.size(), 3u);
    const int period = at[1] - at[0];
    // 300 resting ticks and the flip out and in.
    EXPECT_GT(period, 300);
    EXPECT_LT(period, 340);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], period);
    // Near the end no flip starts.
    EXPECT_TRUE(AdvanceTicks(3, 3000, 199000).empty());
}

TEST(LyricPanelTickTest, TheFlipShrinksThePictureOutAndBackIn) {
    PanelAnimation a;
    a.Restart();
    EXPECT_EQ(a.FlipDepth(), 255);
    a.Step(Playing(30000, 2, true));
    EXPECT_EQ(a.slideCount, 255 - 255 / 8 - 8);
    EXPECT_EQ(a.FlipDepth(), a.slideCount);
    while (a.slideState != PanelAnimation::kSlideShowing) a.Step(Playing(30000, 2, true));
    EXPECT_EQ(a.FlipDepth(), 0);
    EXPECT_EQ(a.slideCount, PanelAnimation::kRestTicks);
    // A track change: the first picture flips in again, the logo keeps its alpha.
    a.logoAlpha = 100;
    a.Restart();
    EXPECT_EQ(a.slideState, PanelAnimation::kSlideFlippingIn);
    EXPECT_EQ(a.slideCount, 255);
    EXPECT_EQ(a.pictureAlpha, 0);
    EXPECT_EQ(a.lyricAlpha, 0);
    EXPECT_EQ(a.blend, 256);
    EXPECT_EQ(a.logoAlpha, 100);
}

// --- The track overlay ----------------------------------------------------------------------------

TEST(LyricPanelOverlayTest, TheOverlayShowsNearTheStartAndTheEndAndWhileHovered) {
    constexpr std::int32_t kD = 200000;
    struct Step {
        std::int64_t p;
        bool hovered;
        std::uint8_t alpha;
        bool wasHovered;
    };
    // One sequence, each step after the previous one.
    const Step steps[] = {
        {50, false, 0, false},    // before the show window
        {200, false, 10, false},  // in the first 5 s: up by 10
        {300, false, 20, false},
        {6000, false, 10, false},  // past it: down again
        {6040, false, 0, false},
        {7000, true, 24, true},  // hovered: up by 24
        {7040, true, 48, true},
        {7080, false, 24, true},        // left: down by 24
        {7120, false, 0, false},        // gone outside the show window: the flag clears
        {kD - 9000, false, 10, false},  // the last 10 s
        {kD - 8960, true, 34, true},
        {kD - 8920, false, 10, true},  // hovered before: not wanted in this show window
        {kD - 8880, false, 0, true},
        {kD - 8840, false, 0, true},
    };
    OverlayFade fade;
    for (const Step& s : steps) {
        StepOverlayFade(fade, s.p, kD, s.hovered);
        EXPECT_EQ(fade.alpha, s.alpha) << s.p;
        EXPECT_EQ(fade.wasHovered, s.wasHovered) << s.p;
    }
    // The last 1.5 s: not even in the show window.
    OverlayFade late{.alpha = 100};
    StepOverlayFade(late, kD - 1000, kD, false);
    EXPECT_EQ(late.alpha, 90);
    // Without a duration only the pointer brings it.
    OverlayFade live;
    StepOverlayFade(live, 200, 0, false);
    EXPECT_EQ(live.alpha, 0);
}

// --- The window on the fake desktop ---------------------------------------------------------------

class PanelLink : public PlayerLink {
public:
    std::int64_t PositionMs() override { return position; }
    std::int32_t DurationMs() override { return duration; }
    bool IsPlayingOrStarting() override { return true; }
    bool IsStoppedOrStopping() override { return false; }
    bool IsBusyTooLong() override { return false; }
    int BufferingPercent() override { return 0; }
    bool IsOnlineSource() override { return online; }
    bool IsRadioSource() override { return false; }

    std::int64_t position = 0;
    std::int32_t duration = 20000;
    bool online = false;
};

class LyricPanelWindowTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        saved_ = gSettings;
        window_.SetPlayerLinkForTesting(&link_);
        LinkLibraryToMedia();
        gNowPlayingLyrics.Reset();
        GetNowPlayingPictures().Clear();
    }
    void TearDown() override {
        window_.Close();
        SetPlayingLocalList(nullptr);
        ClearNowPlaying();
        gNowPlayingLyrics.Reset();
        GetNowPlayingPictures().Clear();
        gSettings = saved_;
        FakeTextDesktopTest::TearDown();
    }
    // A local list whose focused entry is the playing song.
    void PlaySong(bool withLyric) {
        list_ = std::make_shared<LocalList>();
        LocalTrack entry;
        entry.fileName = Utf8ToWide(dir_.File("song.wav"));
        entry.tags.title = u"song";
        if (withLyric) entry.lyric = Utf8ToWide(dir_.Write("old.lrc", "[00:01.00]old\n"));
        list_->Add(entry, false);
        {
            ByteLockGuard guard(list_->Lock());
            list_->MarkFocused(0);
        }
        SetPlayingLocalList(list_);
        SetNowPlayingFromLocal(entry);
    }
    LocalTrack Entry() const { return list_->GetAt(0); }
    std::size_t LyricLines() const {
        ByteLockGuard guard(gNowPlayingLyrics.lock);
        return gNowPlayingLyrics.lines.size();
    }
    int PictureCount() {
        ByteLockGuard guard(GetNowPlayingPictures().Lock());
        return GetNowPlayingPictures().Count();
    }
    void DropPaths(const std::vector<std::string>& paths) {
        DragData data;
        data.paths = paths;
        std::uint32_t effect = 0;
        window_.Drop(data, 20, 20, 0, effect);
    }

    Settings saved_;
    TempDir dir_;
    PanelLink link_;
    LyricPictureWindow window_;
    std::shared_ptr<LocalList> list_;
};

TEST_F(LyricPanelWindowTest, ItOpensAtItsPlaceWithTheOverlayAtTheBottomAndResetsAboveTheMinimum) {
    ASSERT_TRUE(window_.Open());
    EXPECT_TRUE(window_.IsOpen());
    EXPECT_EQ(window_.GetRect(), (Rect{340, 182, 300, 204}));
    EXPECT_EQ(window_.Overlay().GetRect(), (Rect{0, 134, 300, 63}));
    EXPECT_EQ(window_.ResizeEdges(), 0xFF);
    // Close (4) and the extra button (0x10): the extra button comes first.
    ASSERT_EQ(window_.ButtonCount(), 2);
    EXPECT_EQ(window_.ButtonCode(0), FramedWindow::kCodeExtra);
    EXPECT_EQ(window_.ButtonCode(1), FramedWindow::kCodeClose);
    // Opening starts from the small picture.
    EXPECT_EQ(window_.Animation().blend, 0);
    EXPECT_EQ(window_.Animation().square.size, 75);

    window_.SetBounds(100, 100, 1000, 100);
    EXPECT_EQ(window_.GetRect(), (Rect{100, 100, 800, 204}));
    EXPECT_EQ(window_.Overlay().GetRect(), (Rect{0, 134, 800, 63}));
    window_.Close();
    EXPECT_FALSE(window_.IsOpen());
    window_.ResetPosition();
    EXPECT_TRUE(window_.IsOpen());
    EXPECT_EQ(window_.GetRect(), (Rect{340, 182, 300, 204}));
}

TEST_F(LyricPanelWindowTest, TheNextTrackUnderTheStillPointerIsHitTestedAgain) {
    // A service track's title is a link; the pointer rests on it where the next, shorter title
    // no longer reaches.
    link_.online = true;
    const auto play = [](const std::u16string& title) {
        OnlineTrack track;
        track.track.id = u"tr" + title;
        track.track.name = title;
        SetNowPlayingFromOnline(track);
        RefreshNowPlaying(true);
    };
    play(u"很长很长很长的一首歌的歌名");
    ASSERT_TRUE(window_.Open());
    const Rect r = window_.Overlay().AbsoluteRect();
    const std::int32_t x = window_.GetX() + r.x + 10 + 60, y = window_.GetY() + r.y + 4 + 8;
    platform::SetFakeCursorForTesting(true, x, y);
    platform::FakeMouseMove(x, y);
    Pump();
    Tick();
    EXPECT_EQ(platform::GetWindowPointer(window_.Hwnd()), platform::PointerShape::Hand);
    play(u"短");
    Pump();
    Ticks(2);
    EXPECT_EQ(platform::GetWindowPointer(window_.Hwnd()), platform::PointerShape::Arrow);
    platform::SetFakeCursorForTesting(false);
}

TEST_F(LyricPanelWindowTest, TheCurrentLineIsDrawnHighlightedAndMovesOnWithThePosition) {
    const std::string lrc = dir_.Write("song.lrc", "[00:00.50]第一行\n[00:05.00]第二行\n[00:09.00]第三行\n");
    ASSERT_TRUE(gNowPlayingLyrics.LoadFile(Utf8ToWide(lrc), nullptr));
    ASSERT_TRUE(window_.Open());
    link_.position = 1000;
    Ticks(60);
    EXPECT_EQ(window_.Animation().lyricAlpha, 255);
    // The highlighted line is the one the position is in.
    const auto highlighted = [this]() {
        platform::TakeFakeTextDrawsForTesting();
        window_.Paint();
        std::u16string text;
        for (const platform::FakeTextDraw& d : platform::TakeFakeTextDrawsForTesting()) {
            if ((d.argb & 0x00FFFFFFu) == (Theme::ActionColor() & 0x00FFFFFFu) && d.box.x >= 10)
                text = d.text;
        }
        return text;
    };
    EXPECT_EQ(highlighted(), u"第一行");
    link_.position = 6000;
    Ticks(30);
    EXPECT_EQ(highlighted(), u"第二行");
}

TEST_F(LyricPanelWindowTest, TheMenuOffersTheUnlinkItemsOnlyForTheListsCurrentEntry) {
    const auto ids = [](const PopupMenu& menu) {
        std::vector<std::int32_t> out;
        for (const MenuItem& item : menu.Items()) out.push_back(item.IsSeparator() ? 0 : item.id);
        return out;
    };
    const auto item = [](const PopupMenu& menu, std::int32_t id) {
        for (const MenuItem& i : menu.Items())
            if (i.id == id && !i.IsSeparator()) return i;
        return MenuItem{};
    };
    // Nothing local plays (an online track): only the two display switches.
    LyricPanelMenuState online = ReadLyricPanelMenuState();
    EXPECT_EQ(ids(BuildLyricPanelMenu(online)), (std::vector<std::int32_t>{4, 5}));

    // A local file plays from a list with a current entry that has a lyric but no picture.
    PlaySong(true);
    gSettings.displayPic = false;
    const LyricPanelMenuState local = ReadLyricPanelMenuState();
    const PopupMenu menu = BuildLyricPanelMenu(local);
    EXPECT_EQ(ids(menu), (std::vector<std::int32_t>{1, 0, 2, 3, 0, 4, 5, 0, 6}));
    EXPECT_EQ(item(menu, 1).text, u"下载歌词");
    EXPECT_EQ(item(menu, 6).text, u"启用自动下载歌词图片 (本地音乐)");
    EXPECT_TRUE(item(menu, 2).enabled);
    EXPECT_FALSE(item(menu, 3).enabled);
    EXPECT_TRUE(item(menu, 4).checkMark);
    EXPECT_FALSE(item(menu, 5).checkMark);
    EXPECT_TRUE(item(menu, 6).checkMark);

    // The same file with no current entry in its list.
    LyricPanelMenuState noEntry = local;
    noEntry.hasEntry = false;
    EXPECT_EQ(ids(BuildLyricPanelMenu(noEntry)), (std::vector<std::int32_t>{1, 0, 4, 5, 0, 6}));

    // The switches toggle their settings.
    RunLyricPanelMenuChoice(kPanelMenuShowPictures, local);
    RunLyricPanelMenuChoice(kPanelMenuShowLyric, local);
    RunLyricPanelMenuChoice(kPanelMenuAutoDownload, local);
    EXPECT_TRUE(gSettings.displayPic);
    EXPECT_FALSE(gSettings.displayLyric);
    EXPECT_FALSE(gSettings.autoDownLyric);
}

TEST_F(LyricPanelWindowTest, UnlinkingEmptiesTheEntryAndWhatThePanelShows) {
    PlaySong(true);
    ASSERT_TRUE(gNowPlayingLyrics.LoadFile(Entry().lyric, nullptr));
    ASSERT_EQ(LyricLines(), 1u);
    const std::string png = dir_.File("cover.png");
    const std::vector<std::uint32_t> red(16 * 16, 0xFFE03020u);
    ASSERT_TRUE(platform::WritePngFile(png, red.data(), 16, 16));
    {
        ByteLockGuard guard(list_->Lock());
        list_->MutableAtUnlocked(0)->albumPicture = Utf8ToWide(png);
    }
    ASSERT_TRUE(GetNowPlayingPictures().AddPictureFile(Utf8ToWide(png)));

    LyricPanelMenuState state = ReadLyricPanelMenuState();
    EXPECT_TRUE(BuildLyricPanelMenu(state).Items()[3].enabled);
    RunLyricPanelMenuChoice(kPanelMenuUnlinkLyric, state);
    EXPECT_TRUE(Entry().lyric.empty());
    EXPECT_EQ(LyricLines(), 0u);
    RunLyricPanelMenuChoice(kPanelMenuUnlinkPictures, state);
    EXPECT_TRUE(Entry().albumPicture.empty());
    EXPECT_EQ(PictureCount(), 0);
}

// A lyric the player found by the music file's name (the entry names none) can be unlinked too,
// and stays unlinked: the next play of the entry finds no lyric, though the file is still there.
TEST_F(LyricPanelWindowTest, AFoundLyricCanBeUnlinkedAndStaysUnlinkedAtTheNextPlay) {
    PlaySong(false);
    dir_.Write("song.LRC", "[00:01.00]found\n");
    const auto play = [this] {
        const LocalTrack entry = Entry();
        LoadLocalLyric(&entry);
    };
    play();
    ASSERT_EQ(LyricLines(), 1u);
    const auto unlinkItem = [](const PopupMenu& menu) {
        for (const MenuItem& i : menu.Items())
            if (i.id == kPanelMenuUnlinkLyric && !i.IsSeparator()) return i;
        return MenuItem{};
    };
    const LyricPanelMenuState state = ReadLyricPanelMenuState();
    EXPECT_TRUE(unlinkItem(BuildLyricPanelMenu(state)).enabled);
    RunLyricPanelMenuChoice(kPanelMenuUnlinkLyric, state);
    EXPECT_TRUE(Entry().lyricUnlinked);
    EXPECT_EQ(LyricLines(), 0u);
    EXPECT_FALSE(unlinkItem(BuildLyricPanelMenu(ReadLyricPanelMenuState())).enabled);

    play();
    EXPECT_EQ(LyricLines(), 0u);
    // A dropped lyric links one again.
    DropPaths({dir_.File("song.LRC")});
    EXPECT_FALSE(Entry().lyricUnlinked);
    play();
    EXPECT_EQ(LyricLines(), 1u);
}

TEST_F(LyricPanelWindowTest, ADroppedLyricFileIsAttachedToThePlayingEntryAndShownAtOnce) {
    const std::string lrc = dir_.Write("dropped.LRC", "[00:00.50]落下的歌词\n[00:04.00]第二句\n");
    // Nothing plays: the drop changes nothing.
    DropPaths({lrc});
    EXPECT_EQ(LyricLines(), 0u);

    PlaySong(false);
    ASSERT_TRUE(window_.Open());
    // The first lyric file wins over a picture before it is looked at.
    DropPaths({dir_.Write("notes.txt", "x"), lrc, dir_.File("other.lrc")});
    EXPECT_EQ(WideToUtf8(Entry().lyric), lrc);
    EXPECT_EQ(LyricLines(), 2u);
    link_.position = 1000;
    Ticks(40);
    EXPECT_GT(window_.Animation().lyricAlpha, 0);

    // A picture replaces the now-playing pictures and becomes the entry's album picture.
    const std::string png = dir_.File("dropped.png");
    const std::vector<std::uint32_t> blue(24 * 24, 0xFF2040E0u);
    ASSERT_TRUE(platform::WritePngFile(png, blue.data(), 24, 24));
    DropPaths({png});
    EXPECT_EQ(WideToUtf8(Entry().albumPicture), png);
    EXPECT_EQ(PictureCount(), 1);
}

// The process-wide panel: the hub's lyric command toggles it, and the main mode's layout entry
// places it, opens it and gets it back at the end of the run.
TEST_F(LyricPanelWindowTest, TheLyricCommandTogglesThePanelAndTheLayoutEntryPlacesIt) {
    LyricPictureWindow& panel = GetLyricPictureWindow();
    ASSERT_FALSE(panel.IsOpen());
    // The lyric entry toggles the panel in main player mode, while the main player is open.
    ASSERT_TRUE(GetMainPlayerWindow().Open());
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_LYRICS));
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_LYRICS));
    EXPECT_FALSE(panel.IsOpen());
    GetMainPlayerWindow().Close();

    // Only the panel open in this record: the other panels stay closed.
    LayoutRecord main;
    main.rects[kLayoutLyricPanel] = SettingsRect{500, 300, 420, 260};
    main.visible[kLayoutLyricPanel] = true;
    ApplyWindowLayout(main);
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.GetRect(), (Rect{500, 300, 420, 260}));
    panel.SetBounds(520, 310, 400, 250);
    CaptureWindowLayout(main);
    EXPECT_EQ(main.rects[kLayoutLyricPanel], (SettingsRect{520, 310, 400, 250}));
    EXPECT_TRUE(main.visible[kLayoutLyricPanel]);
    // A record that marks the panel closed closes it.
    main.visible[kLayoutLyricPanel] = false;
    ApplyWindowLayout(main);
    EXPECT_FALSE(panel.IsOpen());
}

}  // namespace
