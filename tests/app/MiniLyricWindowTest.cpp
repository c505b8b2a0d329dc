/*
 * Runs the lyric bar and the lyric panel on a fake desktop and checks geometry, fades, buttons,
 * menu, file drops and the toggle command. The fixture gives the bar a link whose position and
 * duration the test writes; LoadLyrics fills the shared now-playing lyrics, and ticks let the bar
 * act on both. Mouse and desktop events are queued first and take effect at a pump, so a check
 * follows the pump and, where something fades, enough ticks. Windows, lyrics, playing list and
 * now-playing track are process-wide, which is why TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/hub/MenuCommands.h"
#include "app/lyricbar/LyricBarMenu.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/player/PlayerLink.h"
#include "app/startup/LibraryLinks.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "gui/windows/Docking.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/ImageEncoder.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The position and duration the bar follows, set by the test.
class PositionLink : public PlayerLink {
public:
    std::int64_t PositionMs() override { return position; }
    std::int32_t DurationMs() override { return duration; }
    // The link never reports a stop, so position, duration and lyrics alone decide what the bar
    // shows.
    bool IsStoppedOrStopping() override { return false; }
    std::int64_t position = 0;
    // Zero stands for a duration that is not known, which switches off the fade before the track's
    // end.
    std::int32_t duration = 0;
};

// LRC text into the now-playing lyrics, line by line as a load does.
void LoadLyrics(std::u16string_view lrc) {
    gNowPlayingLyrics.Reset();
    // Taken after the reset and held until the function returns, so parsing and sorting form one
    // locked step.
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    while (!lrc.empty()) {
        // The last line has no newline and find gives npos, which min turns into the remaining
        // length. For "[00:00]abcd\n[00:10]abcdefgh" the first end is 11 and 12 characters go; the
        // second end is 15, the whole rest.
        const std::size_t end = std::min(lrc.find(u'\n'), lrc.size());
        gNowPlayingLyrics.ParseLine(lrc.substr(0, end));
        // Removing more than the view holds is undefined, so the newline is counted only if there
        // is one: in the example min(16, 15) empties the view and ends the loop.
        lrc.remove_prefix(std::min(end + 1, lrc.size()));
    }
    gNowPlayingLyrics.SortLines();
}

class MiniLyricWindowTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        bar_.SetPlayerLinkForTesting(&link_);
    }
    void TearDown() override {
        // The process-wide bar and panel, as every other test finds them.
        bar_.ResetPosition();
        // The bar outlives the fixture while link_ dies with it, so a pointer left here would
        // dangle in the next test.
        bar_.SetPlayerLinkForTesting(nullptr);
        panel_.Close();
        gNowPlayingLyrics.Reset();
        SetPlayingLocalList(nullptr);
        ClearNowPlaying();
        FakeTextDesktopTest::TearDown();
    }
    // Open, the opening zoom over, the pointer resting on the bar.
    void OpenHovered() {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(bar_.Open());
        Ticks(20);
        // The move comes after the opening ticks, so that the pointer meets the bar at its final
        // size; the 12 ticks below then bring the button fade to its top.
        platform::FakeMouseMove(bar_.GetX() + 100, bar_.GetY() + 12);
        Pump();
        Ticks(12);
    }
    void ClickAt(const GuiWidget& widget) {
        // Widget rectangles count from the bar's corner. At the default place the close button is
        // {287, 4, 9, 9}, so the click lands at 338 + 287 + 4 = 629, 180 + 4 + 4 = 188.
        const Rect r = widget.GetRect();
        Click(bar_.GetX() + r.x + r.w / 2, bar_.GetY() + r.y + r.h / 2);
        Pump();
        Ticks(2);
    }
    std::vector<std::uint8_t> StripAlphas(int ticks) {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < ticks; ++i) {
            // The tick comes before the reading, so element 0 is the alpha after one step, not the
            // one the strip started with.
            Tick();
            out.push_back(bar_.StripAlpha());
        }
        return out;
    }

    PositionLink link_;
    // The process-wide windows, which the panel and the bar find each other by.
    MiniLyricWindow& bar_ = GetMiniLyricWindow();
    LyricPictureWindow& panel_ = GetLyricPictureWindow();
};

TEST_F(MiniLyricWindowTest, OpensTopmostAndDockingAndLaysOutItsStripAndButtonsAtEveryWidth) {
    // The panel has to be open first, or the check that the bar closes it would prove nothing.
    ASSERT_TRUE(panel_.Open());
    ASSERT_TRUE(bar_.Open());
    const platform::FakeWindowState s = State(bar_.Hwnd());
    EXPECT_EQ(s.rect, (platform::ScreenRect{338, 180, 304, 24}));
    EXPECT_TRUE(s.topmost);
    EXPECT_EQ(s.owner, platform::kNoWindow);
    EXPECT_TRUE(bar_.IsLayered());
    EXPECT_TRUE(Docking::IsRegistered(&bar_));
    EXPECT_FALSE(Docking::IsLeader(&bar_));
    EXPECT_FALSE(panel_.IsOpen()) << "opening the bar closes the lyric panel";

    struct Case {
        std::int32_t asked, width;
    };
    // Widths are held between 204 and 804, so 2000 becomes 804 and 100 becomes 204. The buttons
    // keep their distance from the right edge: at 804 they stand at 777 and 787, and the strip is
    // 788 wide.
    for (const Case c : {Case{304, 304}, Case{2000, 804}, Case{100, 204}, Case{500, 500}}) {
        bar_.SetWidth(c.asked);
        EXPECT_EQ(bar_.GetWidth(), c.width);
        EXPECT_EQ(bar_.GetHeight(), 24);
        EXPECT_EQ(bar_.PanelButton().GetRect(), (Rect{c.width - 27, 4, 9, 9})) << c.width;
        EXPECT_EQ(bar_.CloseButton().GetRect(), (Rect{c.width - 17, 4, 9, 9})) << c.width;
        EXPECT_EQ(bar_.Strip().GetRect(), (Rect{8, 3, c.width - 16, 18})) << c.width;
    }
    // The glyphs are the small restore box and the small cross of the button sheet.
    EXPECT_EQ(bar_.PanelButton().Source(), (Rect{115, 25, 9, 9}));
    EXPECT_EQ(bar_.CloseButton().Source(), (Rect{125, 25, 9, 9}));

    // The reset puts the bar back and leaves it closed.
    bar_.Move(10, 10);
    bar_.ResetPosition();
    EXPECT_FALSE(bar_.IsOpen());
    EXPECT_EQ(bar_.GetRect(), (Rect{338, 180, 304, 24}));
}

TEST_F(MiniLyricWindowTest, AtItsWidestTheSungPointStaysInTheMiddleOfTheStrip) {
    // "abcd" is 24 px wide: a 48 px slot, 10 s long.
    LoadLyrics(u"[00:00]abcd\n[00:10]abcdefgh");
    ASSERT_TRUE(bar_.Open());
    bar_.SetWidth(804);
    link_.position = 5000;  // half way through line 0
    Ticks(40);
    // Throws away what the 40 ticks drew, so that the draws examined below come from the single
    // build that follows.
    platform::TakeFakeTextDrawsForTesting();
    bar_.Strip().BuildStrip();
    const auto draws = platform::TakeFakeTextDrawsForTesting();
    // An empty list would let the loop below pass without checking a draw.
    ASSERT_FALSE(draws.empty());
    // Both passes (glow and text) draw the current line so that its middle is the strip's.
    for (const auto& d : draws) {
        if (d.text != u"abcd") continue;
        // The strip is 804 - 16 = 788 wide, its middle at 394. At 5 s of 10 s the sung point is 24
        // px into the 48 px slot, so the slot starts at 370.
        EXPECT_EQ(d.box.x, 788 / 2 - 24);
        EXPECT_EQ(d.argb, MiniLyricStrip::kHighlightColor);
    }
    EXPECT_EQ(bar_.Strip().Strip().Width(), 788);
}

TEST_F(MiniLyricWindowTest, TheStripFadesInWhileTheLyricsPlayAndOutBeforeTheTrackEnds) {
    ASSERT_TRUE(bar_.Open());
    // With 60 s the closing fade applies to positions beyond 58000.
    link_.duration = 60000;
    // Without lyrics nothing fades in.
    EXPECT_EQ(StripAlphas(40), std::vector<std::uint8_t>(40, 0));

    LoadLyrics(u"[00:05]one\n[00:55]two");  // "two" plays on to 65 s
    link_.position = 10000;
    std::vector<std::uint8_t> in;
    // Steps of 8 give 8, 16 up to 248, which is 31 values. The next step would be 256 and has to
    // stop at 255 instead of wrapping in the byte; the second 255 shows that it stays there.
    for (int a = 8; a < 255; a += 8) in.push_back(static_cast<std::uint8_t>(a));
    in.push_back(255);
    in.push_back(255);
    EXPECT_EQ(StripAlphas(static_cast<int>(in.size())), in);

    // The last 2 s: out again by the same steps, even while a line is still playing.
    link_.position = 58001;
    // From 255 the steps run 247, 239 down to 7 after 31 ticks. The 32nd has to stop at 0, and the
    // 33rd shows that it holds.
    const std::vector<std::uint8_t> out = StripAlphas(33);
    EXPECT_EQ(out.front(), 247);
    EXPECT_EQ(out[1], 239);
    EXPECT_EQ(out.back(), 0);
    link_.position = 58000;  // exactly 2 s before the end still shows
    // One step up from 0 proves that the limit itself is outside the tail: 60000 - 58000 is
    // exactly 2000, while 58001 left 1999.
    EXPECT_EQ(StripAlphas(1).front(), 8);

    // Without a known duration the tail rule does not apply.
    link_.duration = 0;
    link_.position = 20000;
    EXPECT_EQ(StripAlphas(40).back(), 255);
}

TEST_F(MiniLyricWindowTest, TheButtonsShowOnlyUnderThePointerAndSwitchToThePanelOrClose) {
    ASSERT_TRUE(bar_.Open());
    Ticks(20);
    EXPECT_EQ(bar_.PanelButton().NormalAlpha(), 0);
    platform::FakeMouseMove(bar_.GetX() + 100, bar_.GetY() + 12);
    Pump();
    Ticks(12);
    EXPECT_EQ(bar_.PanelButton().NormalAlpha(), 192) << "the hover fade, at most 192";
    EXPECT_EQ(bar_.CloseButton().NormalAlpha(), 192);

    ClickAt(bar_.PanelButton());
    EXPECT_TRUE(panel_.IsOpen());
    EXPECT_FALSE(bar_.IsOpen()) << "the panel closes the bar as it opens";
    // Opening the bar by itself has to close the panel again, so the switch is checked in both
    // directions.
    OpenHovered();
    EXPECT_FALSE(panel_.IsOpen());
    ClickAt(bar_.CloseButton());
    EXPECT_FALSE(bar_.IsOpen());
    EXPECT_EQ(bar_.GetRect(), (Rect{338, 180, 304, 24})) << "the rectangle is kept while closed";

    // Closed by the desktop, the bar opens again whole.
    ASSERT_TRUE(bar_.Open());
    // This close comes from the desktop and not from the bar's own button, so the bar learns of it
    // during the pump.
    platform::FakeCloseRequest(bar_.Hwnd());
    Pump();
    EXPECT_FALSE(bar_.IsOpen());
    // The strip is detached when the window goes and attached again at the next opening; without
    // the second half the bar would reopen without its lyrics.
    EXPECT_EQ(bar_.Strip().Parent(), nullptr);
    ASSERT_TRUE(bar_.Open());
    EXPECT_EQ(bar_.Strip().Parent(), &bar_);
}

TEST_F(MiniLyricWindowTest, ADoubleClickOnTheBarOpensTheLyricPanelAndClosesTheBar) {
    OpenHovered();
    // Both clicks hit one point with no pause added between them, which makes them a double click.
    // The point lies on the strip, clear of the two buttons.
    Click(bar_.GetX() + 100, bar_.GetY() + 12);
    Click(bar_.GetX() + 100, bar_.GetY() + 12);
    Pump();
    EXPECT_TRUE(panel_.IsOpen());
    EXPECT_FALSE(bar_.IsOpen());
}

TEST_F(MiniLyricWindowTest, ThePanelsCaptionSwitchesToTheBarByItsExtraButtonAndByADoubleClick) {
    for (const bool doubleClick : {false, true}) {
        now_ += 1000;  // no double click with the clicks before
        ASSERT_TRUE(panel_.Open());
        Ticks(30);
        // The caption bar is the frame window above the panel; the extra button stands left of
        // the close button at its right end.
        const platform::FakeWindowState caption = State(panel_.Frame(0).Hwnd());
        const std::int32_t y = caption.rect.y + caption.rect.h / 2;
        if (doubleClick) {
            // 40 px from the left end is well away from the caption's buttons, so the clicks reach
            // the caption itself.
            Click(caption.rect.x + 40, y);
            Click(caption.rect.x + 40, y);
        } else {
            Click(caption.rect.x + caption.rect.w - 48, y);
        }
        Pump();
        EXPECT_FALSE(panel_.IsOpen()) << doubleClick;
        EXPECT_TRUE(bar_.IsOpen()) << doubleClick;
        // The next round has to start with the bar closed, or its check that the bar opened could
        // pass by itself.
        bar_.Close();
    }
}

TEST_F(MiniLyricWindowTest, RightClickingWhileAnOnlineTrackPlaysShowsNoMenu) {
    OnlineTrack track;
    track.track.name = u"歌";
    SetNowPlayingFromOnline(track);
    OpenHovered();
    // A popup menu would be one more window on the desktop, so an unchanged count after the right
    // click means that none opened. The count is taken with the bar already open.
    const std::size_t windows = platform::FakeStackingOrder().size();
    Click(bar_.GetX() + 100, bar_.GetY() + 12, 1);
    Pump();
    Ticks(2);
    EXPECT_EQ(platform::FakeStackingOrder().size(), windows);
}

TEST(LyricBarMenu, OffersItsItemsOnlyForALocalFileAndTheUnlinkOnlyWithAnEntry) {
    struct Case {
        LyricBarMenuState state;
        std::vector<std::int32_t> ids;  // 0 a separator
        bool unlinkEnabled;
    };
    // The flags are, in order, local file, list entry, entry with a lyric, automatic download.
    // Without a local file the menu is empty; without an entry the unlink item and its separator
    // are missing; with an entry but no lyric the item is there but disabled.
    const Case cases[] = {
        {{false, true, true, true}, {}, false},
        {{true, false, false, false}, {1, 0, 3}, false},
        {{true, true, false, true}, {1, 0, 2, 0, 3}, false},
        {{true, true, true, false}, {1, 0, 2, 0, 3}, true},
    };
    for (const Case& c : cases) {
        const PopupMenu menu = BuildLyricBarMenu(c.state);
        std::vector<std::int32_t> ids;
        for (const MenuItem& item : menu.Items()) {
            ids.push_back(item.IsSeparator() ? 0 : item.id);
            // Checked only when the item is present; that it is missing where it should be is left
            // to the comparison of the ids.
            if (item.id == kLyricMenuUnlink) EXPECT_EQ(item.enabled, c.unlinkEnabled);
            if (item.id == kLyricMenuAutoDownload) EXPECT_EQ(item.checkMark, c.state.autoDownload);
        }
        EXPECT_EQ(ids, c.ids);
    }
    const PopupMenu menu = BuildLyricBarMenu({true, true, true, true});
    // Separators take indexes 1 and 3 in the full menu, so the texts sit at 0, 2 and 4.
    EXPECT_EQ(menu.Items()[0].text, u"下载歌词");
    EXPECT_EQ(menu.Items()[2].text, u"取消歌词关联");
    EXPECT_EQ(menu.Items()[4].text, u"启用自动下载歌词图片 (本地音乐)");
}

TEST_F(MiniLyricWindowTest, UnlinkingThePlayingEntrysLyricEmptiesTheLyricsAndTheToggleFlipsTheSetting) {
    auto list = std::make_shared<LocalList>();
    LocalTrack entry;
    entry.fileName = u"/music/song.flac";
    entry.lyric = u"/music/song.lrc";
    list->Add(entry, false);
    {
        // Focus is marked under the list's lock, and the inner block releases it before the list
        // becomes the playing one.
        ByteLockGuard guard(list->Lock());
        list->MarkFocused(0);
    }
    SetPlayingLocalList(list);
    SetNowPlayingFromLocal(entry);
    // One line is loaded so that the empty lyrics after the unlink are a real change.
    LoadLyrics(u"[00:01]line");

    const LyricBarMenuState state = CurrentLyricBarMenuState();
    EXPECT_TRUE(state.localFile);
    EXPECT_TRUE(state.hasEntry);
    EXPECT_TRUE(state.entryHasLyric);
    RunLyricBarMenuItem(kLyricMenuUnlink);
    EXPECT_EQ(list->GetAt(0).lyric, u"");
    EXPECT_TRUE(gNowPlayingLyrics.lines.empty());
    EXPECT_FALSE(CurrentLyricBarMenuState().entryHasLyric);

    // Two toggles bring the process-wide setting back to its first value, whichever that was, so
    // later tests find it unchanged.
    const bool before = gSettings.autoDownLyric;
    RunLyricBarMenuItem(kLyricMenuAutoDownload);
    EXPECT_NE(gSettings.autoDownLyric, before);
    RunLyricBarMenuItem(kLyricMenuAutoDownload);
    EXPECT_EQ(gSettings.autoDownLyric, before);
}

TEST_F(MiniLyricWindowTest, ADroppedLyricOrPictureIsAttachedToThePlayingEntryAsOnTheLyricPanel) {
    LinkLibraryToMedia();
    TempDir dir;
    // The upper-case extension shows that lyric files are recognised whatever the case of their
    // ending.
    const std::string lrc = dir.Write("other.LRC", "[00:01.00]dropped line\n");
    const std::string notes = dir.Write("notes.txt", "not a lyric");
    const std::string png = dir.File("cover.png");
    const std::vector<std::uint32_t> blue(24 * 24, 0xFF2040E0u);
    ASSERT_TRUE(platform::WritePngFile(png, blue.data(), 24, 24));
    auto list = std::make_shared<LocalList>();
    LocalTrack entry;
    entry.fileName = u"/music/song.flac";
    list->Add(entry, false);
    {
        ByteLockGuard guard(list->Lock());
        list->MarkFocused(0);
    }
    SetPlayingLocalList(list);
    SetNowPlayingFromLocal(entry);
    ASSERT_TRUE(bar_.Open());
    Ticks(20);
    const std::int32_t x = bar_.GetX() + 100, y = bar_.GetY() + 12;

    // The first lyric file wins over what comes before it, and shows at once.
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Enter, x, y, 0, {notes, lrc}), platform::DROPEFFECT_COPY);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Drop, x, y, 0, {notes, lrc}), platform::DROPEFFECT_COPY);
    EXPECT_EQ(list->GetAt(0).lyric, Utf8ToWide(lrc));
    EXPECT_EQ(gNowPlayingLyrics.lines.size(), 1u);
    // A picture becomes the entry's album picture.
    platform::FakeDrag(platform::FakeDragStep::Enter, x, y, 0, {png});
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Drop, x, y, 0, {png}), platform::DROPEFFECT_COPY);
    EXPECT_EQ(list->GetAt(0).albumPicture, Utf8ToWide(png));
    // Attaching the picture has to leave the lyric from the earlier drop in place.
    EXPECT_EQ(list->GetAt(0).lyric, Utf8ToWide(lrc));
}

TEST_F(MiniLyricWindowTest, WithoutTheMainPlayerTheLyricEntryTogglesTheBar) {
    MiniLyricWindow& bar = GetMiniLyricWindow();
    // The command toggles, so a bar left open would turn both expectations below round.
    ASSERT_FALSE(bar.IsOpen());
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_LYRICS));
    EXPECT_TRUE(bar.IsOpen());
    EXPECT_TRUE(State(bar.Hwnd()).topmost);
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_LYRICS));
    EXPECT_FALSE(bar.IsOpen());
}

}  // namespace
