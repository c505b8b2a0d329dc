/*
 * Checks the collections that hold the library's tabs and lists, and the slots that keep opened
 * lists in memory. BuildDefaultLists fills the global collections, and selecting an entry can open
 * the list behind it. Opened local lists are handed out as shared pointers, so that the shown
 * list, the played list and a worker's copy of one file are the same object. Changes reach the
 * file when a slot is reused or the last holder lets go. Radio stations use a separate pair of
 * slots, tested with fakes that log their calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/text/TextConvert.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/lists/MarkedLists.h"
#include "library/stores/ListStore.h"
#include "tests/library/LibraryFixture.h"

namespace {

// The ListRef fields the tests compare; the defaulted == lets one EXPECT_EQ check both content and
// order of a whole collection.
struct Entry {
    int kind;
    int sub;
    std::u16string name;
    std::u16string data;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const ListCollection& collection) {
    std::vector<Entry> out;
    for (const ListRef& ref : collection.Snapshot()) out.push_back({ref.kind, ref.sub, ref.name, ref.data});
    return out;
}

LocalTrack Song(const char16_t* file) {
    LocalTrack track;
    track.fileName = file;
    return track;
}

class CollectionsTest : public LibraryTest {
protected:
    // A local list file with one entry.
    void WriteList(const std::string& name, const std::string& song) {
        // The song is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
        WriteLocal(name, R"({"tracks":[{"filename":")" + song + R"("}],"focus":-1})");
    }
};

}  // namespace

TEST_F(CollectionsTest, AFreshFolderHoldsExactlyTheBuiltInEntries) {
    BuildDefaultLists();
    // Kinds and subs are written as raw numbers, so a changed constant fails here: 7 is local, 3
    // playlist, 112 a separator, and 255 the sub of entries without a special role.
    const std::vector<Entry> tabs = {
        {7, 255, u"本地列表", u""}, {112, 255, u"", u""},     {3, 255, u"在线列表", u""}, {2, 255, u"专辑", u""},
        {1, 255, u"艺人电台", u""}, {6, 255, u"元素电台", u""}, {4, 255, u"精选电台", u""},
    };
    EXPECT_EQ(Entries(gTabs), tabs);
    EXPECT_EQ(Entries(gLocalLists), (std::vector<Entry>{{7, 10, u"默认", u"audition.locallist"}, {112, 255, u"", u""}}));
    // The separator at index 1 is the last fixed entry; added lists start at 2.
    EXPECT_EQ(gLocalLists.GetLastFixedIndex(), 1);
    const std::vector<Entry> playlists = {
        {3, 10, u"试听", u"audition.playlist"}, {112, 255, u"", u""},
        {3, 8, u"喜欢", u"favorite.playlist"},  {3, 9, u"不再播放", u"banned.playlist"},
        {112, 255, u"", u""},
    };
    EXPECT_EQ(Entries(gPlaylists), playlists);
    EXPECT_EQ(gPlaylists.GetLastFixedIndex(), 4);
    for (ListCollection* empty : {&gAlbums, &gArtistRadios, &gElementRadios, &gKoddrelLists, &gFeaturedRadios}) {
        EXPECT_EQ(empty->Size(), 0);
    }
    EXPECT_EQ(gLocalLists.FirstSelectedIndex(), 0);
    EXPECT_EQ(gPlaylists.FirstSelectedIndex(), 0);
    ASSERT_TRUE(GetDisplayedLocalList());
    EXPECT_EQ(GetDisplayedLocalList()->GetPath(), LocalPathW("audition.locallist")) << "selecting opens the list";
    EXPECT_FALSE(gLocalLists.GetAt(1).IsSelectable());
}

TEST_F(CollectionsTest, BuildingTwiceGivesEachEntryOnce) {
    BuildDefaultLists();
    gAlbums.AddAndSelect(Ref(LIST_KIND_ALBUM, u"al1"));
    gLocalLists.AddAndSelect(Ref(LIST_KIND_LOCAL, u"5.locallist"));
    // Once saved, the next build meets lists that already exist: gLocalLists must count 2 built-in
    // entries + 1 added = 3.
    ASSERT_TRUE(SaveListStores());
    BuildDefaultLists();
    EXPECT_EQ(gTabs.Size(), 7);
    EXPECT_EQ(gPlaylists.Size(), 5);
    EXPECT_EQ(gLocalLists.Size(), 3);
    EXPECT_EQ(gAlbums.Size(), 1);
    ClearLibrary();
    BuildDefaultLists();
    EXPECT_EQ(gLocalLists.Size(), 3);
    EXPECT_EQ(gAlbums.Size(), 1);
}

TEST_F(CollectionsTest, FindListCollectionResolvesTheKind) {
    BuildDefaultLists();
    gLocalLists.Add(Ref(LIST_KIND_LOCAL, u"1700000000.locallist"), true);
    gFeaturedRadios.Add(Ref(LIST_KIND_FEATURED_RADIO, u"rd1"), true);
    gElementRadios.Add(Ref(LIST_KIND_ELEMENT_RADIO, u"9.radio"), true);
    // Kind 255 leaves the kind to be worked out from the data. It is resolved even when no
    // collection has the entry: 1700000001.locallist gives nullptr but kind 7, al1 gives nullptr
    // but kind 2.
    struct Case {
        std::uint8_t kind;
        const char16_t* data;
        ListCollection* want;
        std::uint8_t resolved;
    } cases[] = {
        {255, u"1700000000.locallist", &gLocalLists, 7},
        {255, u"1700000001.locallist", nullptr, 7},
        {255, u"rd1", &gFeaturedRadios, 4},
        {255, u"9.radio", &gElementRadios, 6},
        {255, u"al1", nullptr, 2},
        {LIST_KIND_PLAYLIST, u"favorite.playlist", &gPlaylists, 3},
        {LIST_KIND_SEPARATOR, u"", nullptr, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.data));
        ListRef ref = Ref(c.kind, c.data);
        EXPECT_EQ(FindListCollection(ref), c.want);
        EXPECT_EQ(ref.kind, c.resolved);
    }
}

TEST_F(CollectionsTest, DisplayAndPlaySlots) {
    for (const char* name : {"x.locallist", "y.locallist", "z.locallist"}) WriteList(name, std::string("/") + name);

    // Nothing playing, both slots empty: the first list goes into the first slot, the next into the second.
    OpenLocalListFileForDisplay(u"x.locallist");
    const auto x = GetDisplayedLocalList();
    OpenLocalListFileForPlaying(u"x.locallist");
    EXPECT_EQ(GetPlayingLocalList(), x) << "shown and played is one object";

    // The playing list x occupies one slot, so y takes the other, and z below must replace y, not
    // x.
    OpenLocalListFileForDisplay(u"y.locallist");
    const auto y = GetDisplayedLocalList();
    EXPECT_NE(y, x);
    EXPECT_EQ(y->GetAt(0).fileName, u"/y.locallist");
    // This change must be in the file once z has taken the slot. The test still holds y then, so
    // the save cannot wait for the last release.
    y->Add(Song(u"/added.mp3"), false);

    OpenLocalListFileForDisplay(u"z.locallist");
    EXPECT_EQ(GetDisplayedLocalList()->GetAt(0).fileName, u"/z.locallist");
    EXPECT_EQ(GetPlayingLocalList(), x) << "the playing list is untouched";
    EXPECT_NE(ReadWholeFile(LocalPath("y.locallist")).find("added.mp3"), std::string::npos) << "saved before its slot was reused";

    OpenLocalListFileForDisplay(u"x.locallist");
    EXPECT_EQ(GetDisplayedLocalList(), x) << "no second read of the playing list";
}

TEST_F(CollectionsTest, WithNothingPlayingTheSlotsFillInTurn) {
    for (const char* name : {"a.locallist", "b.locallist", "c.locallist"}) WriteList(name, "/s.mp3");
    OpenLocalListFileForDisplay(u"a.locallist");
    const auto a = GetDisplayedLocalList();
    OpenLocalListFileForDisplay(u"b.locallist");
    OpenLocalListFileForDisplay(u"a.locallist");
    EXPECT_EQ(GetDisplayedLocalList(), a) << "a stayed in the first slot";
    OpenLocalListFileForDisplay(u"c.locallist");
    OpenLocalListFileForDisplay(u"a.locallist");
    EXPECT_EQ(GetDisplayedLocalList(), a) << "c replaced b in the second slot";
}

TEST_F(CollectionsTest, AListHeldByAWorkerStaysWithIt) {
    for (const char* name : {"a.locallist", "b.locallist", "c.locallist"}) WriteList(name, "/s.mp3");
    OpenLocalListFileForDisplay(u"a.locallist");
    OpenLocalListFileForDisplay(u"b.locallist");
    std::shared_ptr<LocalList> filling = GetDisplayedLocalList();  // a list-filling worker's copy of b
    OpenLocalListFileForDisplay(u"c.locallist");
    // c is on display by now. The expected size 2 is the song from the file plus this one.
    filling->Add(Song(u"/late.mp3"), false);
    EXPECT_EQ(filling->Size(), 2) << "the worker's list was not emptied under it";

    // A second object for b would be dangerous: whichever was saved last would overwrite the
    // other's changes.
    OpenLocalListFileForDisplay(u"b.locallist");
    EXPECT_EQ(GetDisplayedLocalList(), filling) << "the same object comes back: one object per file";
    // Takes b off display again, so that filling is its last holder and the reset below writes the
    // file.
    OpenLocalListFileForDisplay(u"c.locallist");
    filling.reset();
    EXPECT_NE(ReadWholeFile(LocalPath("b.locallist")).find("late.mp3"), std::string::npos)
        << "saved when the last holder let go";
}

TEST_F(CollectionsTest, TheMarkedPlaylistsAreShownThemselves) {
    BuildDefaultLists();
    gTabs.SelectKind(LIST_KIND_PLAYLIST);
    EXPECT_EQ(GetDisplayedOnlineList()->GetId(), u"audition.playlist");
    // Index 2 is the favourites entry and 3 the banned one. Both lists are global objects and must
    // be shown themselves, since a copy read from the file would miss changes made through the
    // global.
    gPlaylists.Select(2);
    EXPECT_EQ(GetDisplayedOnlineList().get(), &gFavoriteList);
    gPlaylists.Select(3);
    EXPECT_EQ(GetDisplayedOnlineList().get(), &gBannedList);

    // A selection changes what is shown only while its tab is selected; selecting the tab later
    // opens the entry chosen there, here al7.
    gAlbums.Add(Ref(LIST_KIND_ALBUM, u"al7"), false);
    gAlbums.Select(0);
    EXPECT_EQ(GetDisplayedOnlineList().get(), &gBannedList) << "the album tab is not selected";
    gTabs.SelectKind(LIST_KIND_ALBUM);
    EXPECT_EQ(GetDisplayedOnlineList()->GetId(), u"al7");
    gTabs.SelectKind(LIST_KIND_LOCAL);
    gPlaylists.Select(0);
    EXPECT_EQ(GetDisplayedOnlineList()->GetId(), u"al7") << "the playlist tab is not selected";
    // A local ref empties the shown online list, whereas the same ref opened for playing leaves
    // the playing one alone.
    OpenOnlineListForDisplay(Ref(LIST_KIND_LOCAL, u"1.locallist"));
    EXPECT_FALSE(GetDisplayedOnlineList());
    OpenOnlineListForPlaying(Ref(LIST_KIND_PLAYLIST, u"favorite.playlist", u"喜欢", LIST_SUB_FAVORITES));
    OpenOnlineListForPlaying(Ref(LIST_KIND_LOCAL, u"1.locallist"));
    EXPECT_EQ(GetPlayingOnlineList().get(), &gFavoriteList) << "other kinds leave the playing list";
}

TEST_F(CollectionsTest, CollectionHelpers) {
    BuildDefaultLists();
    EXPECT_EQ(gPlaylists.FindDefault(), 0);
    EXPECT_EQ(gTabs.FindKind(LIST_KIND_ELEMENT_RADIO), 5);
    EXPECT_EQ(gAlbums.FindKind(LIST_KIND_ALBUM), -1);
    gTabs.ClearSelection();
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_NONE);
    gTabs.SelectKind(LIST_KIND_FEATURED_RADIO);
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_FEATURED_RADIO);

    ListRef ref = Ref(LIST_KIND_LOCAL, u"3.locallist", u"旧");
    EXPECT_EQ(gLocalLists.AddAndSelect(ref), 2);
    // The equal entry is found and its index returned instead of a second one being appended.
    EXPECT_EQ(gLocalLists.AddAndSelect(ref), 2);
    EXPECT_EQ(gLocalLists.Size(), 3);
    // Cleared first, so that only RenameEqual can have set the flag checked below.
    gLocalLists.SetModified(false);
    gLocalLists.RenameEqual(ref, u"新");
    EXPECT_EQ(gLocalLists.GetAt(2).name, u"新");
    EXPECT_TRUE(gLocalLists.IsModified());

    EXPECT_TRUE(Ref(LIST_KIND_LOCAL, u"x").CanDelete());
    EXPECT_FALSE(Ref(LIST_KIND_LOCAL, u"x", u"n", LIST_SUB_DEFAULT).CanDelete());
    EXPECT_FALSE(Ref(LIST_KIND_ELEMENT_RADIO, u"x").CanDelete());
    EXPECT_TRUE(Ref(LIST_KIND_ELEMENT_RADIO, u"x").CanRename());
    EXPECT_FALSE(Ref(LIST_KIND_ALBUM, u"x").CanRename());
}

TEST_F(CollectionsTest, OneLockGuardsTheSlotsAcrossThreads) {
    // Each list holds one song named after its file, such as /s2.mp3 in 2.locallist, so a mix-up
    // shows in the name.
    for (int i = 0; i < 4; ++i) WriteList(std::to_string(i) + ".locallist", "/s" + std::to_string(i) + ".mp3");
    std::atomic<bool> bad{false};
    auto check = [&bad](const std::shared_ptr<LocalList>& list, int i) {
        if (list && list->Size() == 1 && list->GetAt(0).fileName != u"/s" + Utf8ToWide(std::to_string(i)) + u".mp3") {
            bad = true;
        }
    };
    // The UI thread shows lists while the player thread opens others to play.
    std::thread player([&] {
        for (int round = 0; round < 300; ++round) {
            const int i = round % 4;
            OpenLocalListFileForPlaying(Utf8ToWide(std::to_string(i) + ".locallist"));
            // Changes the playing list while the UI thread may have the same object on display.
            GetPlayingLocalList()->SetFocusIndex(0);
        }
    });
    for (int round = 0; round < 300; ++round) {
        // Runs 1, 0, 3, 2 while the player runs 0, 1, 2, 3: different files in the same round,
        // though the threads can drift onto the same one.
        const int i = (round * 3 + 1) % 4;
        OpenLocalListFileForDisplay(Utf8ToWide(std::to_string(i) + ".locallist"));
        check(GetDisplayedLocalList(), i);
    }
    // Nothing moves the slots after this. Round 299 leaves list 2 shown and list 3 playing.
    player.join();
    EXPECT_FALSE(bad);
    const auto shown = GetDisplayedLocalList();
    const auto played = GetPlayingLocalList();
    ASSERT_TRUE(shown && played);
    EXPECT_TRUE(shown == played || shown->GetPath() != played->GetPath()) << "one object per list file";
}

namespace {

// Records reset, open and save calls under the slot's name in a log that both fakes share, so
// their order across slots can be compared. The log is not owned and must outlive the fake.
class FakeRadio : public RadioSlot {
public:
    std::u16string id;
    std::vector<std::string>* log;
    FakeRadio(std::vector<std::string>* calls, const char* name) : log(calls), name_(name) {}
    std::u16string StationId() const override { return id; }
    void SetStationId(std::u16string_view value) override { id = value; }
    void Reset() override {
        log->push_back(name_ + " reset");
        id.clear();
    }
    bool OpenMembersFile() override {
        log->push_back(name_ + " open " + WideToUtf8(id));
        return true;
    }
    void SaveMembersIfModified() override { log->push_back(name_ + " save"); }

private:
    std::string name_;
};

}  // namespace

TEST_F(CollectionsTest, RadioSlots) {
    std::vector<std::string> calls;
    FakeRadio first(&calls, "first"), second(&calls, "second");
    SetRadioSlots(&first, &second);
    OpenRadio(Ref(LIST_KIND_FEATURED_RADIO, u"rd1"));
    EXPECT_EQ(GetCurrentRadio(), &first);
    OpenRadio(Ref(LIST_KIND_ELEMENT_RADIO, u"5.radio"));
    EXPECT_EQ(GetCurrentRadio(), &second);
    OpenRadio(Ref(LIST_KIND_FEATURED_RADIO, u"rd1"));
    EXPECT_EQ(GetCurrentRadio(), &first) << "a slot that has the station";
    // Neither ref may change the current slot or reach the log: an album is no radio, and
    // ../CONFIG is a path, not a plain file name.
    OpenRadio(Ref(LIST_KIND_ALBUM, u"al1"));
    OpenRadio(Ref(LIST_KIND_ELEMENT_RADIO, u"../CONFIG"));
    EXPECT_EQ(GetCurrentRadio(), &first);
    // Reset has to come before the id is set, or it would clear the id that open logs. Returning
    // to rd1 adds no calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"first reset", "first open rd1", "second reset", "second open 5.radio"}));
    SaveRadios();
    CloseRadios();
    EXPECT_EQ(GetCurrentRadio(), nullptr);
    EXPECT_TRUE(first.id.empty() && second.id.empty());
    // The fakes are locals of this test, so the slots must let go of them before they are
    // destroyed.
    SetRadioSlots(nullptr, nullptr);
}
