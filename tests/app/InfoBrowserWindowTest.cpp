/*
 * Runs the one information browser window on a fake desktop, with its page source replaced by a
 * record that the tests fill and finish by hand. A navigation reaches FakeStart, which only marks
 * a fetch as running; Deliver ends that fetch and notifies the browser, which then reads the page
 * through FakeCopy. Tests therefore look at the loading state between a navigation and Deliver,
 * and at the finished page after it. The record, the settings and the browser outlive a single
 * test, so the fixture and some tests put them back. Mouse and key input goes through the fake
 * platform, followed by a Pump, so clicks take the window's real input path.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/hub/WindowOperations.h"
#include "app/infobrowser/InfoBrowserWindow.h"
#include "core/settings/Settings.h"
#include "online/info/InfoFetch.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowMessages.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// The information fetch as the browser sees it: one page in the record, one worker that the test
// finishes. Asking while it runs changes nothing (as the real fetch does).
struct FakeInfo {
    // Keyed by page id. An id without an entry is not an error: FakeCopy answers it with an empty
    // page.
    std::map<std::u16string, InfoPage> pages;
    // The id of the last fetch that really started, which can differ from the page the browser
    // wants when a navigation came while another fetch was running.
    std::u16string requested;
    // True once the fetch for `requested` has ended; a new start clears it. With `running` it
    // gives three states: idle, fetching and finished.
    bool ready = false;
    bool running = false;
    // What the browser handed to the play action, in order. Nothing is really played.
    std::vector<OnlineTrack> played;
};

FakeInfo& Fake() {
    static FakeInfo fake;
    return fake;
}

// Returns true only if the page asked for is already in the record, so that it can be copied at
// once. False means wait for the notification, whether this call began the fetch or found another
// one running.
bool FakeStart(std::u16string_view id) {
    FakeInfo& f = Fake();
    // Checked before the id is stored: a request made during a fetch leaves `requested` alone, and
    // the browser has to ask again when that fetch ends. StalePageIsIgnoredAndBadIdsShowNothing
    // depends on this.
    if (f.running) return false;
    if (id == f.requested && f.ready) return true;
    f.requested = id;
    f.ready = false;
    f.running = true;
    return false;
}

// Copies the page of `requested`, not of an id given by the caller, so it is the browser's part to
// call this only when the finished fetch is the one it wants.
void FakeCopy(OnlineTrack* header, std::u16string* intro,
              const std::array<ItemList<OnlineTrack>*, kInfoListCount>& lists) {
    const auto it = Fake().pages.find(Fake().requested);
    const InfoPage page = it == Fake().pages.end() ? InfoPage{} : it->second;
    *header = page.header;
    *intro = page.intro.empty() ? std::u16string(kNoIntroText) : page.intro;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // The lists belong to the browser and are filled again for each page; without the
        // clearing, the rows of the previous page would stay in front of the new ones.
        lists[i]->Clear();
        for (const OnlineTrack& t : page.lists[i]) lists[i]->Add(t, false);
    }
}

OnlineTrack Named(std::u16string id, std::u16string name) {
    OnlineTrack t;
    t.track.id = std::move(id);
    t.track.name = std::move(name);
    t.duration = 200;
    return t;
}

// An album page whose header names the artist ar1, which gives the tests an artist link to follow.
// Track ids run from tra to trz and then repeat: of 40 tracks, index 1 is trb and index 26 is tra
// again.
InfoPage AlbumPage(const std::u16string& id, int tracks) {
    InfoPage page;
    page.header = Named(id, u"专辑 " + id);
    IdName artist;
    artist.id = u"ar1";
    artist.name = u"周";
    page.header.artists.push_back(artist);
    for (int i = 0; i < tracks; ++i)
        page.lists[0].push_back(Named(u"tr" + std::u16string(1, u'a' + i % 26), u"曲目"));
    return page;
}

class InfoBrowserWindowTest : public FakeTextDesktopTest {
protected:
    // Rebuilds the record and points the browser at it. The record is a function static, so pages,
    // flags and played tracks of the previous test would otherwise still be there.
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        Fake() = FakeInfo{};
        SetInfoPageSourceForTesting({FakeStart, [] { return Fake().running; }, FakeCopy});
        GetInfoPageActions().play = [](const OnlineTrack& t) { Fake().played.push_back(t); };
        // 40 tracks make a list taller than the content area, which the scroll tests need.
        for (const char16_t* id : {u"al1", u"al2", u"al3", u"al4"}) Fake().pages[id] = AlbumPage(id, 40);
        InfoPage artist;
        artist.header = Named(u"ar1", u"周");
        // List 0 is the featured list of the artist tab. Lists 1 to 5 feed the works sections 0 to
        // 4, so list 3 with its five albums is shown by WorksGrid(2).
        artist.lists[0].push_back(Named(u"tr1", u"代表"));
        // No singles and no EPs: only albums, appearances and others.
        for (int i = 0; i < 5; ++i)
            artist.lists[3].push_back(Named(u"al" + std::u16string(1, u'1' + i), u"专辑"));
        artist.lists[4].push_back(Named(u"al9", u"出现"));
        artist.lists[5].push_back(Named(u"al8", u"其它"));
        Fake().pages[u"ar1"] = artist;
    }
    // The browser is reset first, while the fake source and the fake desktop are still in place;
    // the base class takes the desktop down last.
    void TearDown() override {
        Browser().ResetForTesting();
        SetInfoPageSourceForTesting({});
        GetInfoPageActions().play = nullptr;
        FakeTextDesktopTest::TearDown();
    }
    static InfoBrowserWindow& Browser() { return GetInfoBrowserWindow(); }
    // The worker ends and its notification reaches the browser.
    void Deliver() {
        // Both flags change before the browser is told, because it may ask FakeStart again from
        // within the notification: with `running` still set, the fetch of a page wanted meanwhile
        // would be refused and never start.
        Fake().running = false;
        Fake().ready = true;
        Browser().OnInfoLoaded();
        Tick();
    }
    // Navigates and finishes the fetch in one go. If the page is already in the record, Deliver
    // only repeats the notification.
    void Open(std::u16string_view id) {
        NavigateInfoBrowser(id);
        Deliver();
    }
    // Takes x and y inside the widget and adds the widget's place in the window and the window's
    // place on the screen. For the back button at (10, 368) in a window at (650, 340), the point
    // (40, 12) is clicked at (700, 720).
    void ClickWidget(const GuiWidget& widget, std::int32_t x, std::int32_t y) {
        const Rect r = widget.AbsoluteRect();
        Click(Browser().GetX() + r.x + x, Browser().GetY() + r.y + y);
        Pump();
        Tick();
    }
    // The ids from the oldest step to the newest, including steps ahead of the current one. An
    // artist page whose tabs were changed appears once for each step.
    static std::vector<std::u16string> HistoryIds() {
        std::vector<std::u16string> ids;
        for (std::size_t i = 0; i < Browser().History().Size(); ++i)
            ids.push_back(Browser().History().At(i).id);
        return ids;
    }
};

TEST_F(InfoBrowserWindowTest, OpensCentredWithTheBandsButtonsAndLimits) {
    NavigateInfoBrowser(u"al1");
    InfoBrowserWindow& w = Browser();
    ASSERT_TRUE(w.IsOpen());
    // Centred at (960, 540): 650 + 620 / 2 and 340 + 400 / 2.
    EXPECT_EQ(w.GetRect(), (Rect{650, 340, 620, 400}));
    EXPECT_EQ(w.ResizeEdges(), kEdgeTop | kEdgeBottom);
    EXPECT_EQ(w.MaxWidth(), 800);
    EXPECT_EQ(w.MaxHeight(), 800);
    EXPECT_EQ(w.MinHeight(), 320);
    // The desktop's own resize and maximise are held to the same: the height only, the width is
    // the window's.
    const platform::NativeWindowParams* params = platform::WindowParams(w.Hwnd());
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->sizeLimits, (platform::NativeSizeLimits{true, false, 200, 320, 800, 800}));
    // The buttons hang from the bottom edge: 400 - 32 = 368. The content ends at 24 + 335 = 359,
    // which leaves a band of 41 for them.
    EXPECT_EQ(w.BackButton().GetRect(), (Rect{10, 368, 80, 26}));
    EXPECT_EQ(w.ForwardButton().GetRect(), (Rect{90, 368, 80, 26}));
    EXPECT_EQ(w.PlayButton().GetRect(), (Rect{410, 368, 120, 26}));
    EXPECT_EQ(w.CloseButton().GetRect(), (Rect{530, 368, 80, 26}));
    EXPECT_EQ(w.Content().GetRect(), (Rect{0, 24, 620, 335}));
    EXPECT_EQ(w.Tabs().GetRect(), (Rect{0, 0, 620, 23}));
    // While the page is fetched: the spinner, no content, no play button.
    Tick();
    EXPECT_TRUE(w.Spinner().IsVisible());
    EXPECT_TRUE(w.Content().IsHidden());
    EXPECT_TRUE(w.PlayButton().IsHidden());
    Deliver();
    EXPECT_TRUE(w.Spinner().IsHidden());
    EXPECT_TRUE(w.Content().IsVisible());
    EXPECT_TRUE(w.PlayButton().IsVisible());
    EXPECT_EQ(std::u16string(w.PlayButton().Caption()), u"播放专辑");
    // The album view beside the picture column, its 40 rows scrolling.
    EXPECT_EQ(w.ShownView(), InfoBrowserWindow::kViewAlbum);
    EXPECT_TRUE(w.PictureColumn().IsVisible());
    EXPECT_EQ(w.Page(InfoBrowserWindow::kViewAlbum).GetX(), 200);
    EXPECT_GT(w.Page(InfoBrowserWindow::kViewAlbum).ScrollMaximum(), 0);
    // 40 rows of 21 are 840 high against a content height of 335, hence the scroll range above.
    EXPECT_EQ(w.AlbumTracks().GetHeight(), 40 * 21);
    // A taller window keeps its width; one taller than the limit stops at 800.
    w.SetSize(900, 1000);
    EXPECT_EQ(w.GetWidth(), 800);
    EXPECT_EQ(w.GetHeight(), 800);
    // The button follows the height that was granted, not the 1000 asked for: 800 - 32 = 768.
    EXPECT_EQ(w.CloseButton().GetY(), 768);
}

// The browser is not modal: it stays above other programs' windows only as the topmost setting
// says, also once brought forward by a later navigation, a step back and a page fetched.
TEST_F(InfoBrowserWindowTest, ItStaysOnTopOnlyAsTheTopmostSettingSays) {
    for (const bool topmost : {false, true}) {
        SCOPED_TRACE(topmost ? "topmost" : "not topmost");
        gSettings.topmost = topmost;
        Open(u"al1");
        ASSERT_TRUE(Browser().IsOpen());
        EXPECT_EQ(State(Browser().Hwnd()).topmost, topmost);
        Open(u"al2");
        EXPECT_EQ(State(Browser().Hwnd()).topmost, topmost);
        // Only the step back is a click; the fetch it starts still needs its own Deliver, since
        // the record holds al2 as the finished page.
        ClickWidget(Browser().BackButton(), 40, 12);
        Deliver();
        EXPECT_EQ(State(Browser().Hwnd()).topmost, topmost);
        // The shadow is a native window of its own, so its topmost state has to be checked
        // separately.
        EXPECT_EQ(State(Browser().Shadow(0).Hwnd()).topmost, topmost);
        // Closed so that the next round opens the window anew under the other setting.
        Browser().Close();
    }
    gSettings.topmost = false;
}

// Of these ids only ar1 and al1 have a page in the record; the others load empty. The caption, the
// tabs and the view must therefore come from the kind that the id's first two letters give, not
// from the page's contents.
TEST_F(InfoBrowserWindowTest, PlayCaptionAndTabsFollowTheKind) {
    struct Case {
        const char16_t* id;
        const char16_t* caption;  // null: no play button
        std::int32_t tabs;
        InfoBrowserWindow::View view;
        bool picture;
    };
    const Case cases[] = {
        {u"tr1", u"试听曲目", 1, InfoBrowserWindow::kViewTrack, false},
        {u"ar1", u"播放艺人电台", 2, InfoBrowserWindow::kViewArtist, true},
        {u"al1", u"播放专辑", 1, InfoBrowserWindow::kViewAlbum, true},
        {u"rd1", u"播放电台", 1, InfoBrowserWindow::kViewRadio, true},
        {u"pl1", nullptr, 1, InfoBrowserWindow::kViewNone, true},
    };
    for (const Case& c : cases) {
        // Narrows the id for the trace; every id in the table has three plain ASCII characters.
        SCOPED_TRACE(std::string(c.id, c.id + 3));
        Open(c.id);
        InfoBrowserWindow& w = Browser();
        EXPECT_TRUE(w.IsLoaded());
        EXPECT_EQ(w.Tabs().TabCount(), c.tabs);
        EXPECT_EQ(w.ShownView(), c.view);
        EXPECT_EQ(w.PictureColumn().IsVisible(), c.picture);
        if (c.caption) {
            ASSERT_TRUE(w.PlayButton().IsVisible());
            EXPECT_EQ(std::u16string(w.PlayButton().Caption()), c.caption);
        } else {
            EXPECT_TRUE(w.PlayButton().IsHidden());
        }
    }
    // A page the service did not give: the empty record, "暂无简介".
    EXPECT_EQ(Browser().Intro(), u"暂无简介");
    // The name tab: 80 for a short name, the text + 30 for a longer one, and room left for "作品".
    Open(u"ar1");
    EXPECT_EQ(Browser().Tabs().TabWidth(0), 80);
    EXPECT_EQ(Browser().Tabs().TabWidth(1), 80);
    Fake().pages[u"ar2"].header = Named(u"ar2", std::u16string(60, u'名'));
    Open(u"ar2");
    // 60 wide characters do not fit, so the name tab is cut to 450, which still leaves the second
    // tab its place.
    EXPECT_EQ(Browser().Tabs().TabWidth(0), 620 - 160 - 10);
}

TEST_F(InfoBrowserWindowTest, BackAndForwardReturnWithTabAndScroll) {
    Open(u"al1");
    // Set on al1 only; the navigation below has to store it with al1's step before the same view
    // is used for al2.
    Browser().Page(InfoBrowserWindow::kViewAlbum).SetScroll(100);
    Open(u"al2");
    EXPECT_EQ(Browser().Page(InfoBrowserWindow::kViewAlbum).Scroll(), 0);
    Open(u"al3");
    EXPECT_TRUE(Browser().BackButton().IsEnabled());
    EXPECT_TRUE(Browser().ForwardButton().IsDisabled());
    Browser().GoBack();
    // The source keeps one finished page, so going back to another id fetches it again. The stored
    // scroll is checked only after the page has been delivered.
    Deliver();
    Browser().GoBack();
    Deliver();
    EXPECT_EQ(Browser().CurrentId(), u"al1");
    EXPECT_EQ(Browser().Page(InfoBrowserWindow::kViewAlbum).Scroll(), 100);
    EXPECT_TRUE(Browser().BackButton().IsDisabled());
    EXPECT_TRUE(Browser().ForwardButton().IsEnabled());
    // Forward again, then a new page from A drops B and C.
    ClickWidget(Browser().ForwardButton(), 40, 12);
    Deliver();
    EXPECT_EQ(Browser().CurrentId(), u"al2");
    // Back at al1 with al2 and al3 ahead, so that the next navigation has steps to drop.
    Browser().GoBack();
    Deliver();
    Open(u"al4");
    EXPECT_EQ(HistoryIds(), (std::vector<std::u16string>{u"al1", u"al4"}));
    EXPECT_TRUE(Browser().ForwardButton().IsDisabled());
    // The page already shown adds no step.
    Open(u"al4");
    EXPECT_EQ(Browser().History().Size(), 2u);
    EXPECT_TRUE(Browser().IsLoaded());
}

TEST_F(InfoBrowserWindowTest, ArtistTabsAreStepsOfTheHistory) {
    Open(u"ar1");
    InfoBrowserWindow& w = Browser();
    EXPECT_TRUE(w.FeaturedList().IsVisible());
    // The first tab is 80 wide, so x = 80 + 40 is the middle of the second one.
    ClickWidget(w.Tabs(), 80 + 40, 10);
    EXPECT_EQ(w.ShownView(), InfoBrowserWindow::kViewWorks);
    EXPECT_TRUE(w.PictureColumn().IsHidden());
    ClickWidget(w.Tabs(), 40, 10);
    EXPECT_EQ(w.ShownView(), InfoBrowserWindow::kViewArtist);
    // Opening the page, going to the works and going back to the first tab: three steps, all of
    // ar1. Clicking a tab adds a step even when that tab was shown before.
    ASSERT_EQ(w.History().Size(), 3u);
    EXPECT_EQ(w.History().At(1).tab, 1);
    // No Deliver between these steps: they change the tab of a page that is already loaded.
    w.GoBack();
    EXPECT_EQ(w.ShownView(), InfoBrowserWindow::kViewWorks);
    EXPECT_EQ(w.Tabs().Selected(), 1);
    w.GoBack();
    EXPECT_EQ(w.ShownView(), InfoBrowserWindow::kViewArtist);
    EXPECT_EQ(w.Tabs().Selected(), 0);
    // The works: sections without entries are hidden, the first shown one at the top.
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        // Sections 0 and 1 are fed from lists 1 and 2, which the fixture leaves empty.
        EXPECT_EQ(w.WorksHeader(s).IsVisible(), s >= 2);
        EXPECT_EQ(w.WorksGrid(s).IsVisible(), s >= 2);
    }
    EXPECT_EQ(w.WorksHeader(2).GetY(), 5);
    // Four tiles fit in a row, so five albums need two: 2 * 130 - 20 = 240. The 20 is the gap
    // between rows, not counted after the last one; a single row is 110.
    EXPECT_EQ(w.WorksGrid(2).GetHeight(), 2 * 130 - 20);
    EXPECT_EQ(w.WorksGrid(3).GetHeight(), 110);
}

TEST_F(InfoBrowserWindowTest, AlbumTileCentrePlaysAndEdgeOpensThePage) {
    Open(u"ar1");
    ClickWidget(Browser().Tabs(), 80 + 40, 10);
    AlbumTileGrid& grid = Browser().WorksGrid(2);
    ASSERT_EQ(grid.Count(), 5);
    // Tile 1 is the second album of the list, al2.
    const std::int32_t x = grid.TileX(1), y = grid.TileY(1);
    EXPECT_EQ(grid.TileX(0), (grid.GetWidth() - 500) / 2 + 4);
    EXPECT_EQ(grid.TileY(4), 130);
    ClickWidget(grid, x + 55, y + 55);
    ASSERT_EQ(Fake().played.size(), 1u);
    EXPECT_EQ(Fake().played[0].track.id, u"al2");
    // Playing from the tile's centre leaves the artist page open; only the edge, clicked next,
    // navigates.
    EXPECT_EQ(Browser().CurrentId(), u"ar1");
    ClickWidget(grid, x + 5, y + 100);
    EXPECT_EQ(Fake().played.size(), 1u);
    EXPECT_EQ(Browser().CurrentId(), u"al2");
    // The artist page, its works tab and al2. The id changes with the click, before al2's page has
    // been delivered.
    EXPECT_EQ(Browser().History().Size(), 3u);
}

TEST_F(InfoBrowserWindowTest, ThePointerIsWorkedOutAgainOverThePageALinkOpens) {
    InfoBrowserWindow& w = Browser();
    const auto pointer = [&] { return platform::GetWindowPointer(w.Hwnd()); };
    // Sets the cursor position as well as sending the move, so that a later look at the pointer
    // without any mouse event finds it at the same point.
    const auto pointerAt = [&](std::int32_t x, std::int32_t y) {
        platform::SetFakeCursorForTesting(true, x, y);
        platform::FakeMouseMove(x, y);
        Pump();
    };
    struct Case {
        const char* name;
        std::u16string from, to;
        // Called only after the page is open, since the link has no place before that; it may also
        // click its way to the right tab. Just x and y of the result are used.
        std::function<Rect()> link;  // the link's point, in window coordinates
    };
    const Case cases[] = {
        {"the artist link of an album page", u"al1", u"ar1",
         [&] {
             const Rect r = w.AlbumArtists().AbsoluteRect();
             return Rect{r.x + 3, r.y + 10, 1, 1};
         }},
        {"the edge of an album tile", u"ar1", u"al2",
         [&] {
             ClickWidget(w.Tabs(), 80 + 40, 10);  // 作品
             const AlbumTileGrid& grid = w.WorksGrid(2);
             const Rect r = grid.AbsoluteRect();
             return Rect{r.x + grid.TileX(1) + 5, r.y + grid.TileY(1) + 100, 1, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.from);
        const Rect at = c.link();
        const std::int32_t x = w.GetX() + at.x, y = w.GetY() + at.y;
        pointerAt(x, y);
        ASSERT_EQ(pointer(), platform::PointerShape::Hand);
        // Pressed and released without another move, so a change of the pointer afterwards can
        // only come from the page changing beneath it.
        platform::FakeMouseButton(0, true);
        platform::FakeMouseButton(0, false);
        Pump();
        ASSERT_EQ(w.CurrentId(), c.to);
        // The pointer stays where it was: the spinner over the loading page is no link.
        Ticks(2);
        EXPECT_EQ(pointer(), platform::PointerShape::Arrow);
        // Over the page that came, the pointer is what a move of it would make it.
        Deliver();
        Ticks(2);
        // Read before the mouse moves again. The two moves after it, one pixel aside and back,
        // give the value that a real move produces at this point, and both must agree.
        const platform::PointerShape still = pointer();
        pointerAt(x + 1, y);
        pointerAt(x, y);
        EXPECT_EQ(still, pointer());
        w.Close();
    }
    // The fake cursor is set for the whole platform, not per test, so it is switched off again.
    platform::SetFakeCursorForTesting(false);
}

TEST(InfoTrackList, ShowsTheServicesMillisecondsAsTheMusicListDoes) {
    struct Case {
        std::int32_t durationMs;
        std::u16string shown;
    };
    // Parts of a second are dropped, not rounded: 59999 gives 0:59. Hours appear from 3600000 on,
    // and zero or a negative value counts as unknown.
    for (const Case& c : {Case{180000, u"3:00"}, Case{59999, u"0:59"}, Case{3600000, u"1:00:00"},
                          Case{0, u"- : --"}, Case{-1, u"- : --"}}) {
        OnlineTrack track;
        track.duration = c.durationMs;
        EXPECT_EQ(InfoTrackList::DurationText(track), c.shown) << c.durationMs;
    }
}

TEST_F(InfoBrowserWindowTest, LinksTrackRowsAndThePlayButton) {
    Open(u"al1");
    InfoBrowserWindow& w = Browser();
    // Rows are 21 high, so y = 21 + 10 is the middle of row 1, whose track is trb.
    ClickWidget(w.AlbumTracks(), 10, 21 + 10);
    ASSERT_EQ(Fake().played.size(), 1u);
    EXPECT_EQ(Fake().played[0].track.id, u"trb");
    ClickWidget(w.PlayButton(), 60, 12);
    ASSERT_EQ(Fake().played.size(), 2u);
    // The play button hands over the page's header, so the id is that of the album and not of a
    // track.
    EXPECT_EQ(Fake().played[1].track.id, u"al1");
    // The artist link opens the artist's page.
    ClickWidget(w.AlbumArtists(), 3, 10);
    EXPECT_EQ(w.CurrentId(), u"ar1");
}

TEST_F(InfoBrowserWindowTest, StalePageIsIgnoredAndBadIdsShowNothing) {
    NavigateInfoBrowser(u"al1");
    NavigateInfoBrowser(u"al2");  // asked while al1's fetch runs
    Deliver();                    // al1's fetch ends: al2's starts
    // The finished fetch was al1's while the browser wants al2. It must show nothing of al1 and
    // ask again, which makes FakeStart begin al2's fetch; the second Deliver ends that one.
    EXPECT_FALSE(Browser().IsLoaded());
    EXPECT_TRUE(Browser().Header().track.name.empty());
    EXPECT_TRUE(Browser().PlayButton().IsHidden());
    Deliver();
    EXPECT_TRUE(Browser().IsLoaded());
    EXPECT_EQ(Browser().Header().track.name, u"专辑 al2");
    // Too short or of no kind: nothing shown, the step stays.
    for (const char16_t* id : {u"al", u"xx123"}) {
        NavigateInfoBrowser(id);
        EXPECT_TRUE(Browser().Page(InfoBrowserWindow::kViewAlbum).IsHidden());
        EXPECT_EQ(HistoryIds().back(), id);
    }
    NavigateInfoBrowser(u"");
    // An empty id is not a navigation at all: unlike the two bad ids before it, it adds no step.
    EXPECT_EQ(HistoryIds().back(), u"xx123");
}

TEST_F(InfoBrowserWindowTest, EscapeClosesAndTheHistoryStays) {
    Open(u"al1");
    Open(u"al2");
    Browser().Page(InfoBrowserWindow::kViewAlbum).SetScroll(40);
    platform::FakeKey(platform::VK_ESCAPE, true);
    Pump();
    EXPECT_FALSE(Browser().IsOpen());
    // Closed, the browser has no current page, yet the history keeps its steps and the scroll at
    // the moment of closing.
    EXPECT_TRUE(Browser().CurrentId().empty());
    ASSERT_EQ(Browser().History().Size(), 2u);
    EXPECT_EQ(Browser().History().At(1).scroll, 40);
    // Opened again on the same page: no new step, the scroll kept, where it was.
    Open(u"al2");
    // The new navigation is compared with the step the history stands on, so the empty current id
    // does not cause a second al2.
    EXPECT_EQ(Browser().History().Size(), 2u);
    EXPECT_EQ(Browser().Page(InfoBrowserWindow::kViewAlbum).Scroll(), 40);
    EXPECT_EQ(Browser().GetX(), 650);
    CloseInfoBrowser();
    EXPECT_FALSE(Browser().IsOpen());
}

}  // namespace

// One move straight from one link onto another, whichever of the two sees the move first: the
// pointer is the hand over the one it reaches, and stays one while it moves within it.
TEST_F(InfoBrowserWindowTest, ThePointerIsTheHandOverWhateverLinkOneMoveReaches) {
    // Fills lists 1 and 2, so that works sections 0 and 1 are both shown, one right above the
    // other, and the pointer can jump between two grids.
    InfoPage artist;
    artist.header = Named(u"ar2", u"林");
    for (int i = 0; i < 2; ++i) artist.lists[1].push_back(Named(u"al" + std::u16string(1, u'1' + i), u"单曲"));
    artist.lists[2].push_back(Named(u"al3", u"EP"));
    Fake().pages[u"ar2"] = artist;
    InfoBrowserWindow& w = Browser();
    const auto pointer = [&] { return platform::GetWindowPointer(w.Hwnd()); };
    // Sends a single move to the target with nothing in between, so the widget left and the widget
    // reached both have to react to the same event.
    const auto moveTo = [&](const GuiWidget& widget, std::int32_t x, std::int32_t y) {
        const Rect r = widget.AbsoluteRect();
        platform::FakeMouseMove(w.GetX() + r.x + x, w.GetY() + r.y + y);
        Pump();
    };

    Open(u"ar2");
    ClickWidget(w.Tabs(), 80 + 40, 10);  // 作品
    const AlbumTileGrid& singles = w.WorksGrid(0);
    const AlbumTileGrid& eps = w.WorksGrid(1);
    ASSERT_EQ(singles.Count(), 2);
    ASSERT_EQ(eps.Count(), 1);
    struct Step {
        const char* name;
        const AlbumTileGrid& grid;
        // The tile's index in its grid and the offset from that tile's top left corner.
        std::int32_t tile, dx, dy;
        platform::PointerShape shape;
    };
    // The order matters, since each step starts where the last one ended: it crosses from the
    // lower grid to the upper one and back, moves within one tile, and leaves a tile while staying
    // beside it. An offset of 115 lies outside a tile 110 wide.
    const Step steps[] = {
        {"the EP tile", eps, 0, 20, 20, platform::PointerShape::Hand},
        {"single 1, the section above", singles, 1, 20, 20, platform::PointerShape::Hand},
        {"within single 1", singles, 1, 60, 30, platform::PointerShape::Hand},
        {"back on the EP tile", eps, 0, 90, 90, platform::PointerShape::Hand},
        {"beside the EP tile", eps, 0, 115, 50, platform::PointerShape::Arrow},
        {"single 0", singles, 0, 50, 50, platform::PointerShape::Hand},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        moveTo(s.grid, s.grid.TileX(s.tile) + s.dx, s.grid.TileY(s.tile) + s.dy);
        EXPECT_EQ(pointer(), s.shape);
        // The browser's own idea of the pointer must agree with the one the native window was
        // given.
        EXPECT_EQ(w.IsHandCursor(), s.shape == platform::PointerShape::Hand);
    }

    // An album page: from the artist link onto a track row (no link) and back.
    Open(u"al1");
    moveTo(w.AlbumArtists(), 3, 10);
    EXPECT_EQ(pointer(), platform::PointerShape::Hand);
    // A track row reacts to a click by playing, but it is not a link and keeps the arrow.
    moveTo(w.AlbumTracks(), 10, 10);
    EXPECT_EQ(pointer(), platform::PointerShape::Arrow);
    moveTo(w.AlbumArtists(), 3, 10);
    EXPECT_EQ(pointer(), platform::PointerShape::Hand);
    w.Close();
}
