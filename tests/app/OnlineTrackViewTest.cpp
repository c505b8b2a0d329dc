/*
 * Drives the online track view and the radio view in the fixture's window, comparing painted
 * texts, menu entries and recorded page openings and plays with what a user should get. A test
 * fills a list or collection, binds it with SetList, then lets ticks, pointer moves, keys or menu
 * commands act on the view. The loaded flag of a track list, not its size, separates waiting from
 * being empty. Searches show a filtered copy, yet plays and focus must land in the bound list, so
 * both fixtures check the index mapping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/musiclist/OnlineTrackView.h"
#include "app/musiclist/RadioView.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/lists/MarkedLists.h"
#include "library/stores/TrackNameCache.h"
#include "platform/window/VirtualKeys.h"
#include "tests/app/TrackViewFixture.h"

namespace {

IdName Named(const char16_t* id, const char16_t* name) {
    IdName out;
    out.id = id;
    out.name = name;
    return out;
}

// The duration is in milliseconds: 269000 is painted as 4:29. The artists are (id, name) pairs and
// keep the order given, which decides both their place in the row and their menu ids.
OnlineTrack Track(const char16_t* id, const char16_t* name, std::int32_t duration,
                  std::vector<std::pair<const char16_t*, const char16_t*>> artists = {}) {
    OnlineTrack track;
    track.track.id = id;
    track.track.name = name;
    track.track.status = 1;
    track.duration = duration;
    for (const auto& [artistId, artistName] : artists) track.artists.push_back(Named(artistId, artistName));
    return track;
}

class OnlineTrackViewTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        // The list starts with an id but not marked as loaded, and it is not bound here: each test
        // calls SetList itself, so it can choose whether the view first meets the list before or
        // after it is filled.
        list = std::make_shared<OnlineList>();
        list->SetId(u"pl1");
        view.Create(&window, Rect{kLeft, kTop, 300, 200});
    }
    void TearDown() override {
        view.Detach();
        TrackViewTest::TearDown();
    }
    // The ids of the menu for a row, in order, with 0 standing for a separator so that one vector
    // checks both the entries and their grouping.
    std::vector<std::int32_t> MenuIds(int index) const {
        std::vector<std::int32_t> ids;
        const PopupMenu menu = view.BuildMenu(index);
        for (const MenuItem& item : menu.Items()) ids.push_back(item.IsSeparator() ? 0 : item.id);
        return ids;
    }

    std::shared_ptr<OnlineList> list;
    OnlineTrackView view;
};

}  // namespace

TEST_F(OnlineTrackViewTest, TheSpinnerTurnsUntilTheListArrivesAndAFailedFetchEndsItWithAMessage) {
    view.SetList(list);
    Tick();
    EXPECT_TRUE(view.Spinner().IsVisible());
    EXPECT_TRUE(TextsOf(PaintedTexts()).empty()) << "no hint while the spinner turns";

    Recorded().fetchFailed = true;
    Tick();
    EXPECT_TRUE(view.Spinner().IsHidden());
    EXPECT_TRUE(view.FetchFailed());
    EXPECT_EQ(TextsOf(PaintedTexts()),
              (std::vector<std::u16string>{std::u16string(OnlineTrackView::kFetchFailedHint)}));
    // The message stays while the worker forgets the failure (the list is asked for again) ...
    Recorded().fetchFailed = false;
    Tick();
    EXPECT_TRUE(view.Spinner().IsHidden());
    // ... and ends when the list arrives after all.
    list->Add(Track(u"tr1", u"晴天", 269000), false);
    list->MarkLoaded();
    Tick();
    EXPECT_FALSE(view.FetchFailed());
    EXPECT_TRUE(view.Spinner().IsHidden());
    EXPECT_EQ(TextsOf(PaintedTexts()), (std::vector<std::u16string>{u"4:29", u"晴天"}));

    // Another list starts afresh.
    Recorded().fetchFailed = true;
    auto other = std::make_shared<OnlineList>();
    other->SetId(u"al2");
    // The failure is still being reported at this point, so the check before the tick shows that
    // SetList itself drops the old list's message. The next tick then reads the report afresh for
    // the new list.
    view.SetList(other);
    EXPECT_FALSE(view.FetchFailed());
    Tick();
    EXPECT_TRUE(view.FetchFailed());
}

TEST_F(OnlineTrackViewTest, AnEmptyListSaysWhatItIsOnlyOnceLoaded) {
    const std::shared_ptr<OnlineList> favourites = SharedFavoriteList();
    // The favourites are shared beyond this test, so their loaded flag is remembered here and put
    // back at the end; otherwise a later test could find them loaded.
    const bool wasLoaded = favourites->IsLoaded();
    favourites->ClearLoaded();
    view.SetList(favourites);
    Tick();
    EXPECT_TRUE(TextsOf(PaintedTexts()).empty());
    favourites->MarkLoaded();
    Tick();
    EXPECT_EQ(TextsOf(PaintedTexts()), (std::vector<std::u16string>{u"还没有喜爱的音乐"}));
    if (!wasLoaded) favourites->ClearLoaded();

    list->MarkLoaded();
    view.SetList(list);
    // No tick comes between binding and painting: a list that is already loaded gets its hint at
    // once.
    EXPECT_EQ(TextsOf(PaintedTexts()),
              (std::vector<std::u16string>{u"从 [音乐导航] 窗口\n可以搜索在线音乐"}));
}

TEST_F(OnlineTrackViewTest, RowsShowDurationTitleAndEveryArtistAndAZeroDurationIsUnknown) {
    EXPECT_EQ(OnlineTrackView::DurationText(Track(u"tr1", u"a", 0)), u"- : --");
    // 187000 ms is 187 s, or 3 minutes and 7 seconds, with the seconds padded to two digits.
    EXPECT_EQ(OnlineTrackView::DurationText(Track(u"tr1", u"a", 187000)), u"3:07");
    list->Add(Track(u"tr1", u"稻香", 223000, {{u"ar1", u"周杰伦"}, {u"ar2", u"Lara"}}), false);
    list->MarkLoaded();
    view.SetList(list);
    const std::vector<platform::FakeTextDraw> draws = PaintedTexts();
    ASSERT_EQ(TextsOf(draws), (std::vector<std::u16string>{u"3:43", u"稻香", u"周杰伦", u"Lara"}));
    // The title starts at 20 and its two characters take 24, then comes a gap of 20, so the first
    // artist starts at 64. That name's three characters take 36, and another gap of 20 puts the
    // second artist at 120.
    EXPECT_EQ(draws[2].box.x, 20 + 24 + 20);
    EXPECT_EQ(draws[3].box.x, 20 + 24 + 20 + 36 + 20);
}

TEST_F(OnlineTrackViewTest, ATrackKnownOnlyByItsIdShowsQuestionMarksUntilTheNameCacheHasItsTitle) {
    gTrackNameCache.ResetForTesting();
    list->Add(Track(u"tr9", u"", 226000), false);
    list->MarkLoaded();
    view.SetList(list);
    EXPECT_EQ(TextsOf(PaintedTexts()), (std::vector<std::u16string>{u"3:46", u"???"}));
    // Once the row has been shown, its id waits in the queue exactly once.
    EXPECT_EQ(gTrackNameCache.QueuedCount(), 1);

    // As the fetch thread leaves it: the id off the queue, its track in the cache.
    gTrackNameCache.ResetForTesting();
    gTrackNameCache.StoreTrackInfo(Track(u"tr9", u"夜曲", 226000, {{u"ar1", u"周杰伦"}}));
    // Adding the track may have left the list modified; clearing the flag lets the check below
    // prove that writing the title back sets it.
    list->SetModified(false);
    EXPECT_EQ(TextsOf(PaintedTexts()), (std::vector<std::u16string>{u"3:46", u"夜曲", u"周杰伦"}));
    EXPECT_EQ(list->GetAt(0).track.name, u"夜曲") << "written back into the list";
    EXPECT_TRUE(list->IsModified());
    gTrackNameCache.ResetForTesting();
}

TEST_F(OnlineTrackViewTest, AnAlbumRemovesNothingAndAPlaylistAllowsAll) {
    for (const bool album : {true, false}) {
        SCOPED_TRACE(album ? "album" : "playlist");
        list->Clear();
        list->Add(Track(u"tr1", u"一", 1000), false);
        list->Add(Track(u"tr2", u"二", 1000), false);
        list->Add(Track(u"tr3", u"三", 1000), false);
        list->MarkLoaded();
        view.SetList(list);
        view.SetReadOnly(album);
        // Near the right edge of the 300 wide view, where the remove button of a row is; a
        // read-only view must not report it as hot.
        MoveToRow(0, 290);
        EXPECT_EQ(view.HotButton(), album ? -1 : OnlineTrackView::kRemoveButton);
        list->Select(1);
        // Deleting row 1 of three leaves two, and tr3 moves up to index 1, where the selection is
        // expected to stay.
        view.KeyDown(platform::VK_DELETE, 0);
        EXPECT_EQ(list->Size(), album ? 3 : 2);
        const PopupMenu menu = view.BuildMenu(-1);
        ASSERT_EQ(menu.Size(), 1);
        EXPECT_EQ(menu.Items()[0].enabled, !album);
        if (!album) EXPECT_EQ(list->FirstSelectedIndex(), 1) << "the next track took the deleted one's place";
    }
}

TEST_F(OnlineTrackViewTest, TheMenuNamesTheTrackEachArtistAndTheAlbumAndOpensTheirPages) {
    OnlineTrack track =
        Track(u"tr7", u"夜曲", 226000, {{u"ar1", u"周杰伦"}, {u"ar2", u"方文山"}, {u"ar3", u"钟兴民"}});
    track.album = Named(u"al3", u"十一月的萧邦");
    list->Add(track, false);
    list->MarkLoaded();
    view.SetList(list);
    // 16 is the track, 18 to 20 the three artists in order, 17 the album, 0 the separator and 1
    // the clear item. An artist's id is 18 plus its index, so 19 below opens the page of ar2.
    EXPECT_EQ(MenuIds(0), (std::vector<std::int32_t>{16, 18, 19, 20, 17, 0, 1}));
    EXPECT_EQ(MenuIds(1), (std::vector<std::int32_t>{1})) << "below the rows only the clear item";
    for (const std::int32_t id : {16, 19, 17}) view.RunMenuCommand(id, list->GetAt(0));
    EXPECT_EQ(Recorded().pages, (std::vector<std::u16string>{u"tr7", u"ar2", u"al3"}));

    // Playing a row plays the bound list, also from the filtered copy.
    list->Add(Track(u"tr8", u"晴天", 269000), false);
    view.SetSearchText(u"qt");
    // "qt" matches the initials of 晴天 alone, so row 0 of the copy is index 1 of the bound list.
    // The record must hold the bound list's own address with 1, not the copy with 0.
    view.ShownList()->Select(0);
    view.KeyDown(platform::VK_RETURN, 0);
    ASSERT_EQ(Recorded().plays.size(), 1u);
    EXPECT_EQ(Recorded().plays[0], std::make_pair(static_cast<const void*>(list.get()), 1));
    Tick();
    EXPECT_TRUE(view.Spinner().IsHidden()) << "the copy is never loaded; the bound list is";
}

namespace {

class RadioViewTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        view.Create(&window, Rect{kLeft, kTop, 300, 200});
    }
    void TearDown() override {
        view.Detach();
        radios.Clear();
        TrackViewTest::TearDown();
    }
    // The data identifies the radio: it is what the records hold after its page is opened or it is
    // played.
    static ListRef Radio(std::uint8_t kind, const char16_t* name, const char16_t* data,
                         std::uint8_t sub = LIST_SUB_USER) {
        ListRef ref;
        ref.kind = kind;
        ref.sub = sub;
        ref.name = name;
        ref.data = data;
        return ref;
    }
    std::vector<std::pair<std::u16string, std::int32_t>> Menu(int index) const {
        std::vector<std::pair<std::u16string, std::int32_t>> out;
        const PopupMenu menu = view.BuildMenu(index);
        for (const MenuItem& item : menu.Items()) out.emplace_back(item.text, item.id);
        return out;
    }

    // Declared before the view so that it outlives it, since members are destroyed in reverse
    // order.
    ListCollection radios;
    RadioView view;
};

}  // namespace

TEST_F(RadioViewTest, TheMenuFollowsTheRadiosKindAndARowPlaysItsRadio) {
    radios.Add(Radio(LIST_KIND_ARTIST_RADIO, u"周杰伦电台", u"ar1"), false);
    radios.Add(Radio(LIST_KIND_FEATURED_RADIO, u"华语金曲", u"ra2"), false);
    radios.Add(Radio(LIST_KIND_ELEMENT_RADIO, u"我的电台", u"1700000000.radio"), false);
    view.SetList(RadioView::Shared(radios));
    using Items = std::vector<std::pair<std::u16string, std::int32_t>>;
    // Artist and featured radios offer only their information page, while an element radio can be
    // edited and renamed. Index 3 is one past the last row.
    EXPECT_EQ(Menu(0), (Items{{u"周杰伦电台", RadioView::kMenuInfo}}));
    EXPECT_EQ(Menu(1), (Items{{u"华语金曲", RadioView::kMenuInfo}}));
    EXPECT_EQ(Menu(2), (Items{{u"编辑", RadioView::kMenuEdit}, {u"重命名", RadioView::kMenuRename}}));
    EXPECT_TRUE(Menu(3).empty()) << "no menu below the rows";
    view.RunMenuCommand(RadioView::kMenuInfo, radios.GetAt(1));
    EXPECT_EQ(Recorded().pages, (std::vector<std::u16string>{u"ra2"}));

    EXPECT_EQ(TextsOf(PaintedTexts()),
              (std::vector<std::u16string>{u"周杰伦电台", u"华语金曲", u"我的电台"}));
    MoveToRow(1);
    // The double click plays ra2 and makes entry 1 current, which gives the filtered play below a
    // different starting focus to move.
    EXPECT_TRUE(window.WindowDoubleClick());
    EXPECT_EQ(radios.GetFocusIndex(), 1);
    // "wd" matches only 我的电台, so row 0 of the filtered list stands for entry 2 of the collection,
    // and Enter must play that entry and move the focus from 1 to 2.
    EXPECT_EQ(view.FillFiltered(u"wd"), 1);
    view.ShownList()->Select(0);
    view.KeyDown(platform::VK_RETURN, 0);
    EXPECT_EQ(Recorded().radios, (std::vector<std::u16string>{u"ra2", u"1700000000.radio"}));
    EXPECT_EQ(radios.GetFocusIndex(), 2) << "the real entry became current";
}

TEST_F(RadioViewTest, AnEmptyCollectionHintsWhereItsRadiosComeFrom) {
    // The collection is global, so the test first makes sure that nothing has been left in it;
    // with an entry there, no hint could be expected.
    ASSERT_EQ(gElementRadios.Size(), 0);
    view.SetList(RadioView::Shared(gElementRadios));
    EXPECT_EQ(TextsOf(PaintedTexts()), (std::vector<std::u16string>{u"从 [新建] 菜单\n可以新建元素电台"}));
    // This collection is just as empty but gets no hint: the text depends on which collection is
    // bound, not on emptiness alone.
    view.SetList(RadioView::Shared(radios));
    EXPECT_TRUE(TextsOf(PaintedTexts()).empty());
}
