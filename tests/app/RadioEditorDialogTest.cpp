/*
 * Checks the editor that builds a radio from two to sixteen tracks, artists or albums: its layout,
 * its member slots, the rules behind OK, and the two sources of members, top hits and search. The
 * fixture swaps the editor's actions and its top hits for recorders and lists in one shared
 * record, so a test opens the dialog, fills slots by call or by click, accepts, and then reads
 * what was asked for. The dialog, that record and the search state outlive a single test, so setup
 * and teardown have to bring them back to a known state. The editing test also writes a real radio
 * file, since opening for edit loads the members from disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hub/WindowOperations.h"
#include "app/radioeditor/RadioEditorDialog.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/stores/ElementRadioFile.h"
#include "online/search/Search.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// What OK asked of the library and the player.
struct Recorded {
    // One entry for each call: the final name, after trimming or building it from the members, and
    // the members in slot order.
    std::vector<std::pair<std::u16string, std::vector<IdName>>> created;
    std::vector<std::pair<std::u16string, std::vector<IdName>>> updated;
    std::vector<std::u16string> told;
    std::vector<std::u16string> played;
    // The answers the fake actions give. A test may change them while the dialog is open, since
    // they are read again at each call.
    bool exists = true;
    bool lastPlayed = false;
    // Indexed by kind, as the dialog's pages are: 0 tracks, 1 artists, 2 albums.
    std::array<PlayableList<OnlineTrack>, 3> hits;
    bool hitsDone = true;
};

// The action lambdas capture nothing and reach the record through here. It lives as long as the
// program, so SetUp has to empty it for each test.
Recorded& Rec() {
    static Recorded r;
    return r;
}

IdName Member(const std::u16string& id, const std::u16string& name) {
    IdName m;
    m.id = id;
    m.name = name;
    return m;
}

// Drops the ids, so that members can be compared by name and order alone.
std::vector<std::u16string> Names(const std::vector<IdName>& members) {
    std::vector<std::u16string> names;
    for (const IdName& m : members) names.push_back(m.name);
    return names;
}

class RadioEditorDialogTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        for (auto& list : Rec().hits) list.Clear();
        Rec().created.clear();
        Rec().updated.clear();
        Rec().told.clear();
        Rec().played.clear();
        Rec().exists = true;
        Rec().lastPlayed = false;
        Rec().hitsDone = true;
        RadioEditorActions actions;
        actions.create = [](std::u16string_view name, const std::vector<IdName>& members) {
            Rec().created.emplace_back(std::u16string(name), members);
            return true;
        };
        actions.update = [](const ListRef&, std::u16string_view name, const std::vector<IdName>& members) {
            Rec().updated.emplace_back(std::u16string(name), members);
            return true;
        };
        actions.exists = [](const ListRef&) { return Rec().exists; };
        actions.isLastPlayed = [](const ListRef&) { return Rec().lastPlayed; };
        actions.play = [](const ListRef& radio) { Rec().played.push_back(radio.data); };
        actions.tell = [](platform::WindowHandle, std::u16string_view text) {
            Rec().told.emplace_back(text);
        };
        SetRadioEditorActionsForTesting(actions);
        // One done flag serves all three kinds, and a kind outside 0 to 2 gets a null list.
        SetTopHitsSourceForTesting(
            {[](int) { return Rec().hitsDone; },
             [](int kind) { return kind >= 0 && kind < 3 ? &Rec().hits[kind] : nullptr; }});
        // The dialog is the same object in every test, so a position kept from an earlier one
        // would break the check of the centred rectangle.
        Dialog().ResetPlacementForTesting();
    }
    // The editor closes while the recorders are still in place, and the base class goes last. The
    // data folders are cleared because the editing test points them at a temporary folder that is
    // already out of scope by now.
    void TearDown() override {
        CloseElementRadioEditor();
        SetRadioEditorActionsForTesting({});
        SetTopHitsSourceForTesting({});
        ClearDataFolders();
        FakeTextDesktopTest::TearDown();
    }
    static RadioEditorDialog& Dialog() { return GetRadioEditorDialog(); }
    // Adds ids ar<from> up to, but not including, ar<to>. The result of each add is ignored, so
    // callers check the count themselves.
    static void AddNumbered(int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::u16string n = Utf8ToWide(std::to_string(i));
            Dialog().AddElement(Member(u"ar" + n, u"艺人" + n));
        }
    }
    // Clicks at (x, y) inside the widget. The widget's rectangle is relative to the dialog, so the
    // dialog's own position is added to get desktop coordinates.
    void ClickWidget(const GuiWidget& widget, std::int32_t x, std::int32_t y) {
        const Rect r = widget.AbsoluteRect();
        // Two moves: a container's visit ends at the first child whose hover changed, so the
        // one left and the one entered take a move each.
        platform::FakeMouseMove(Dialog().GetX() + r.x + x, Dialog().GetY() + r.y + y);
        Pump();
        Click(Dialog().GetX() + r.x + x, Dialog().GetY() + r.y + y);
        Pump();
        Tick();
    }
    // Flashes run out.
    void Settle() { Ticks(10); }
};

TEST_F(RadioEditorDialogTest, OpensCentredWithItsParts) {
    ASSERT_TRUE(Dialog().OpenNew(platform::kNoWindow));
    RadioEditorDialog& d = Dialog();
    // What centring gives on a 1920 x 1080 area: (1920 - 560) / 2 = 680 and (1080 - 365) / 2 =
    // 357.5, cut to 357.
    EXPECT_EQ(d.GetRect(), (Rect{680, 357, 560, 365}));
    EXPECT_TRUE(d.IsTopmost());
    EXPECT_EQ(d.Tabs().GetRect(), (Rect{0, 0, 360, 21}));
    EXPECT_EQ(d.Tabs().TabWidth(), 64);
    EXPECT_EQ(d.PagesBox().GetRect(), (Rect{0, 21, 360, 344}));
    EXPECT_EQ(d.NameField().GetX(), 390);
    EXPECT_EQ(d.NameField().GetY(), 32);
    EXPECT_EQ(d.NameField().GetWidth(), 140);
    EXPECT_EQ(d.NameField().MaxLength(), 64);
    EXPECT_EQ(d.Slot(0).GetRect(), (Rect{370, 73, 88, 21}));
    EXPECT_EQ(d.Slot(1).GetRect(), (Rect{462, 73, 88, 21}));
    // Slots run in two columns, 92 px apart, with rows 28 px apart: slot 14 is column 0 of row 7,
    // so y = 73 + 7 * 28 = 269.
    EXPECT_EQ(d.Slot(14).GetRect(), (Rect{370, 269, 88, 21}));
    EXPECT_EQ(d.OkButton().GetX(), 380);
    EXPECT_EQ(d.CancelButton().GetX(), 460);
    EXPECT_EQ(d.OkButton().GetY(), d.CancelButton().GetY());
    // Artists first; each kind's page its search box, result list and grid.
    EXPECT_EQ(d.Tabs().Selected(), 1);
    EXPECT_TRUE(d.Page(1).IsVisible());
    EXPECT_TRUE(d.Page(0).IsHidden());
    EXPECT_TRUE(d.Page(2).IsHidden());
    KindPage& page = d.Page(1);
    EXPECT_EQ(page.GetRect(), (Rect{0, 0, 359, 344}));
    EXPECT_EQ(page.Box().GetRect(), (Rect{20, 10, 120, 19}));
    EXPECT_EQ(page.Results().GetRect(), (Rect{1, 36, 358, 303}));
    EXPECT_EQ(page.Grid().GetRect(), (Rect{0, 40, 359, 304}));
    EXPECT_EQ(page.Grid().PreviousButton().GetX(), 30);
    EXPECT_EQ(page.Grid().PreviousButton().GetY(), 265);
    EXPECT_EQ(page.Grid().NextButton().GetX(), 299);
    // Both rectangles fit a 10 px left margin and 5 px gaps. Artists in four columns put cell 5 at
    // column 1, row 1: x = 10 + 86, y = 86. Tracks in two columns put it at column 1, row 2: x =
    // 10 + 172, y = 2 * 43.
    EXPECT_EQ(page.Grid().CellRect(5), (Rect{96, 86, 81, 81}));
    EXPECT_EQ(d.Page(0).Grid().CellRect(5), (Rect{182, 86, 167, 38}));
    // A press on the first tab shows the tracks.
    ClickWidget(d.Tabs(), 30, 10);
    EXPECT_EQ(d.Tabs().Selected(), 0);
    EXPECT_TRUE(d.Page(0).IsVisible());
    EXPECT_TRUE(d.Page(1).IsHidden());
}

TEST_F(RadioEditorDialogTest, MembersFillTheFirstFreeSlotUpToSixteen) {
    ASSERT_TRUE(Dialog().OpenNew(platform::kNoWindow));
    RadioEditorDialog& d = Dialog();
    // A member needs both an id and a name; lacking either, it is refused and takes no slot.
    EXPECT_FALSE(d.AddElement(Member(u"", u"无")));
    EXPECT_FALSE(d.AddElement(Member(u"ar9", u"")));
    AddNumbered(0, 5);
    // Lets any flash from the adds run out, so that a level above 0 below can come only from the
    // refused duplicate.
    Settle();
    // The one already there flashes alone.
    EXPECT_FALSE(d.AddElement(Member(u"ar3", u"艺人3")));
    EXPECT_EQ(d.ElementCount(), 5);
    EXPECT_GT(d.Slot(3).FlashLevel(), 0);
    EXPECT_EQ(d.Slot(2).FlashLevel(), 0);
    // Removing the third (press and release on it) frees its slot for the next one.
    Settle();
    ClickWidget(d.Slot(2), 40, 10);
    EXPECT_FALSE(d.Slot(2).IsFilled());
    EXPECT_EQ(d.ElementCount(), 4);
    EXPECT_TRUE(d.AddElement(Member(u"al1", u"专辑")));
    // The new member takes the gap at slot 2, not the end after slot 4.
    EXPECT_EQ(d.Slot(2).Member().id, u"al1");
    // Sixteen, then a seventeenth is refused and every slot flashes.
    AddNumbered(10, 21);
    // Five slots were filled, and ar10 to ar20 are eleven more: exactly sixteen, so none of these
    // was refused.
    EXPECT_EQ(d.ElementCount(), 16);
    Settle();
    EXPECT_FALSE(d.AddElement(Member(u"ar99", u"多余")));
    EXPECT_EQ(d.ElementCount(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_GT(d.Slot(i).FlashLevel(), 0) << i;
}

TEST_F(RadioEditorDialogTest, OkNeedsTwoMembersAndNamesTheRadio) {
    ASSERT_TRUE(Dialog().OpenNew(platform::kNoWindow));
    AddNumbered(0, 1);
    Dialog().Accept();
    EXPECT_EQ(Rec().told, (std::vector<std::u16string>{u"电台至少需要两个元素"}));
    EXPECT_TRUE(Dialog().IsOpen());
    // The refusal must leave the dialog open and usable, so that the missing member can still be
    // added.
    EXPECT_TRUE(Dialog().IsEnabled());
    EXPECT_TRUE(Rec().created.empty());

    struct Case {
        int members;
        const char16_t* typed;
        const char16_t* name;
    };
    // A typed name is trimmed and wins. If nothing is left of it, the name is made of the first
    // three members joined by ", ", with " ..." added only when there are more: three members give
    // no dots, four do.
    const Case cases[] = {
        {2, u"", u"艺人0, 艺人1"},
        {3, u"   ", u"艺人0, 艺人1, 艺人2"},
        {4, u"", u"艺人0, 艺人1, 艺人2 ..."},
        {2, u"  我的电台 ", u"我的电台"},
    };
    // The last case has fewer members than the one before it, so its count of 2 also shows that
    // OpenNew starts with empty slots.
    for (const Case& c : cases) {
        Rec().created.clear();
        ASSERT_TRUE(Dialog().OpenNew(platform::kNoWindow));
        AddNumbered(0, c.members);
        Dialog().NameField().SetText(c.typed);
        ClickWidget(Dialog().OkButton(), 40, 12);
        ASSERT_EQ(Rec().created.size(), 1u);
        EXPECT_EQ(Rec().created[0].first, c.name);
        EXPECT_EQ(Rec().created[0].second.size(), static_cast<std::size_t>(c.members));
        EXPECT_FALSE(Dialog().IsOpen());
    }
    // Cancel writes nothing.
    Rec().created.clear();
    ASSERT_TRUE(Dialog().OpenNew(platform::kNoWindow));
    // Three members would satisfy OK, so it is the cancel alone that keeps the radio from being
    // created.
    AddNumbered(0, 3);
    ClickWidget(Dialog().CancelButton(), 40, 12);
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_TRUE(Rec().created.empty());
}

TEST_F(RadioEditorDialogTest, EditingReadsTheMembersAndSkipsARadioDeletedMeanwhile) {
    TempDir temp;
    DataFolderPlaces places;
    places.appDataFolder = Utf8ToWide(temp.path());
    ASSERT_TRUE(SetupDataFolders(places));
    std::u16string local;
    ASSERT_TRUE(GetLocalFolder(local));
    IdName station = Member(u"1700000000.radio", u"旧名");
    // A member without id is skipped.
    std::vector<IdName> members = {Member(u"ar1", u"甲"), Member(u"", u"空"), Member(u"tr2", u"乙"),
                                   Member(u"al3", u"丙")};
    // The station's id is its file name and is appended directly, so the folder has to end in a
    // separator. The same id goes into the ListRef, by which the editor finds the file.
    ASSERT_TRUE(WriteElementRadioFile(local + station.id, station, members));
    ListRef radio;
    radio.kind = LIST_KIND_ELEMENT_RADIO;
    radio.name = u"旧名";
    radio.data = station.id;

    ASSERT_TRUE(Dialog().OpenForEdit(platform::kNoWindow, radio));
    EXPECT_TRUE(Dialog().IsEditing());
    EXPECT_EQ(Dialog().NameField().Text(), u"旧名");
    EXPECT_EQ(Names(Dialog().Members()), (std::vector<std::u16string>{u"甲", u"乙", u"丙"}));
    // Edited while it is the radio played last: written, then restarted.
    Rec().lastPlayed = true;
    // The skipped member left no gap, so slot 1 holds 乙. Removing it leaves two members, the
    // fewest OK accepts.
    ClickWidget(Dialog().Slot(1), 40, 10);
    Dialog().Accept();
    ASSERT_EQ(Rec().updated.size(), 1u);
    EXPECT_EQ(Rec().updated[0].first, u"旧名");
    EXPECT_EQ(Names(Rec().updated[0].second), (std::vector<std::u16string>{u"甲", u"丙"}));
    EXPECT_EQ(Rec().played, (std::vector<std::u16string>{station.id}));
    EXPECT_TRUE(Rec().created.empty());

    // Deleted while the editor was open: OK writes nothing and closes.
    ASSERT_TRUE(Dialog().OpenForEdit(platform::kNoWindow, radio));
    // Changed only after the opening, so the check has to happen at OK. The recorder never touched
    // the file, so three members were loaded and the fourth added below rules out the two-member
    // refusal.
    Rec().exists = false;
    Dialog().AddElement(Member(u"ar7", u"丁"));
    Dialog().Accept();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_EQ(Rec().updated.size(), 1u);
    EXPECT_TRUE(Rec().created.empty());
    // lastPlayed is still true here, so an unchanged count shows that a skipped update restarts
    // nothing either.
    EXPECT_EQ(Rec().played.size(), 1u);
    // Not an element radio: nothing opens.
    radio.kind = LIST_KIND_LOCAL;
    EXPECT_FALSE(Dialog().OpenForEdit(platform::kNoWindow, radio));
}

TEST_F(RadioEditorDialogTest, TopHitsPageByTwelveWithWrapping) {
    for (int i = 0; i < 30; ++i) {
        OnlineTrack t;
        t.track = Member(u"ar" + Utf8ToWide(std::to_string(i)), u"热门" + Utf8ToWide(std::to_string(i)));
        Rec().hits[1].Add(t, false);
    }
    Rec().hits[1].SetModified(false);
    for (int i = 0; i < 12; ++i) {
        OnlineTrack t;
        t.track = Member(u"tr" + Utf8ToWide(std::to_string(i)), u"曲目");
        Rec().hits[0].Add(t, false);
    }
    ASSERT_TRUE(Dialog().OpenNew(platform::kNoWindow));
    // The kind chosen last stays chosen from one opening to the next.
    Dialog().Tabs().Select(1);
    TopHitsGrid& grid = Dialog().Page(1).Grid();
    EXPECT_TRUE(grid.Spinner().IsHidden());
    EXPECT_TRUE(grid.NextButton().IsVisible());
    for (int i = 0; i < 3; ++i) ClickWidget(grid.NextButton(), 15, 15);
    // Offsets wrap at the 30 entries: 12, 24, then 36 - 30 = 6.
    EXPECT_EQ(grid.Offset(), 6);
    for (int c = 0; c < 12; ++c) EXPECT_EQ(grid.CellEntry(c), 6 + c);
    ClickWidget(grid.PreviousButton(), 15, 15);
    ClickWidget(grid.PreviousButton(), 15, 15);
    // Back from 6: 6 - 12 + 30 = 24, then 12.
    EXPECT_EQ(grid.Offset(), 12);
    // A press on a cell adds its entry.
    const Rect cell = grid.CellRect(1);
    ClickWidget(grid, cell.x + 10, cell.y + 10);
    ASSERT_EQ(Dialog().ElementCount(), 1);
    // Cell 1 at offset 12 is entry 13.
    EXPECT_EQ(Dialog().Slot(0).Member().id, u"ar13");
    // Twelve or fewer: no paging.
    EXPECT_TRUE(Dialog().Page(0).Grid().NextButton().IsHidden());
    // Twelve hits fill the page exactly, so the last cell shows the last entry.
    EXPECT_EQ(Dialog().Page(0).Grid().CellEntry(11), 11);
    // Not there yet: empty cells and the spinner, until the kind's list says it was updated.
    Rec().hitsDone = false;
    Dialog().Page(2).Grid().Refresh();
    EXPECT_TRUE(Dialog().Page(2).Grid().Spinner().IsVisible());
    // -1 marks a cell without an entry.
    EXPECT_EQ(Dialog().Page(2).Grid().CellEntry(0), -1);
    Rec().hitsDone = true;
    OnlineTrack album;
    album.track = Member(u"al1", u"专辑");
    Rec().hits[2].Add(album, false);
    // Refresh is not called again: the tick alone has to notice the new list, hide the spinner and
    // fill the cells.
    Tick();
    EXPECT_TRUE(Dialog().Page(2).Grid().Spinner().IsHidden());
    EXPECT_EQ(Dialog().Page(2).Grid().CellEntry(0), 0);
}

TEST_F(RadioEditorDialogTest, SearchResultsAddMembersAndANameClickEndsTheSearch) {
    ASSERT_TRUE(Dialog().OpenNew(platform::kNoWindow));
    // The kind selected last is kept across openings, and so across tests; the artists have to be
    // chosen explicitly.
    Dialog().Tabs().Select(1);
    KindPage& page = Dialog().Page(1);
    ClickWidget(page.Box(), 30, 9);
    platform::FakeText(u"周");
    Pump();
    EXPECT_TRUE(page.IsSearching());
    EXPECT_TRUE(page.Results().IsVisible());
    EXPECT_TRUE(page.Grid().IsHidden());
    // The typed text reaches the search state of the page's own kind, here 1.
    EXPECT_EQ(GetSearchKindState(1).query, u"周");
    for (int i = 0; i < 3; ++i) {
        OnlineTrack t;
        t.track = Member(u"ar" + Utf8ToWide(std::to_string(i)), u"周" + Utf8ToWide(std::to_string(i)));
        // The results are put straight into the global list the page shows, so the test waits for
        // no answer.
        gSearchResults[1].Add(t, false);
    }
    // Beside the name: added, the search goes on.
    ClickWidget(page.Results(), 200, 21 + 10);
    // Result rows are 21 px high: y = 31 falls in row 1, which is ar1, and x = 200 lies to the
    // right of its short name.
    EXPECT_EQ(Dialog().Slot(0).Member().id, u"ar1");
    EXPECT_TRUE(page.IsSearching());
    // On the name: added, the box emptied, the top hits back.
    ClickWidget(page.Results(), 8, 10);
    // y = 10 is row 0, so ar0 goes into the next free slot, 1.
    EXPECT_EQ(Dialog().Slot(1).Member().id, u"ar0");
    EXPECT_FALSE(page.IsSearching());
    EXPECT_TRUE(page.Box().Text().empty());
    EXPECT_TRUE(page.Grid().IsVisible());
    // The search state is global and TearDown leaves it alone, so it is reset here, or the query
    // would carry over into later tests.
    ResetSearch(kSearchAllKinds);
}

}  // namespace
