/*
 * Checks the operations behind user actions on the library: adding online items, deleting,
 * renaming, and creating local lists and element radios. Each test starts from the built-in lists
 * in a temporary data folder, calls an operation, and then looks at the global collections, the
 * selected tab, the files on disk and the recorded playback calls. Indexes count the built-in
 * entries and separators, so the first user entry has index 2 among the local lists and 5 among
 * the playlists.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/operations/LibraryOperations.h"
#include "library/stores/ElementRadioFile.h"
#include "tests/library/LibraryFixture.h"

namespace {

// The first two letters of the id decide what AddOnlineItem makes of the item: "al" an album, "tr"
// a track, and so on. The owner is the same for all, so that a test can see it carried over into
// the list entry.
OnlineTrack Item(const char16_t* id, const char16_t* name = u"名") {
    OnlineTrack item;
    item.track.id = id;
    item.track.name = name;
    item.owner.id = u"ps1";
    return item;
}

std::vector<std::u16string> Ids(const OnlineList& list) {
    std::vector<std::u16string> out;
    for (const OnlineTrack& track : list.Snapshot()) out.push_back(track.track.id);
    return out;
}

class LibraryOperationsTest : public LibraryTest {
protected:
    void SetUp() override {
        // The base comes first because it empties the library and sets up the data folder;
        // built-in lists made earlier would be lost.
        LibraryTest::SetUp();
        BuildDefaultLists();
    }
};

}  // namespace

TEST_F(LibraryOperationsTest, AddingAListTwiceKeepsOneEntryAndSelectsIt) {
    AddOnlineItem(Item(u"al1"));
    AddOnlineItem(Item(u"al2"));
    // The repeated id adds no third entry but moves the selection from al2 back to index 0.
    AddOnlineItem(Item(u"al1"));
    ASSERT_EQ(gAlbums.Size(), 2);
    EXPECT_EQ(gAlbums.FirstSelectedIndex(), 0);
    EXPECT_EQ(gAlbums.GetAt(0).owner.id, u"ps1");
    EXPECT_EQ(gAlbums.GetAt(0).sub, LIST_SUB_USER);
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_ALBUM);

    struct Case {
        const char16_t* id;
        ListCollection* collection;
        std::uint8_t kind;
    } cases[] = {
        {u"ar3", &gArtistRadios, LIST_KIND_ARTIST_RADIO},
        {u"pl3", &gPlaylists, LIST_KIND_PLAYLIST},
        {u"rd3", &gFeaturedRadios, LIST_KIND_FEATURED_RADIO},
    };
    for (const Case& c : cases) {
        AddOnlineItem(Item(c.id));
        EXPECT_EQ(c.collection->GetSelectedEntry().data, c.id);
        EXPECT_EQ(gTabs.GetSelectedKind(), c.kind);
    }
    const int sizes = gAlbums.Size() + gPlaylists.Size();
    AddOnlineItem(Item(u"ps9"));
    AddOnlineItem(Item(u"al/../x"));
    EXPECT_EQ(gAlbums.Size() + gPlaylists.Size(), sizes) << "a person id and a malformed id add nothing";
    EXPECT_TRUE(gPlaybackCalls.calls.empty());
}

TEST_F(LibraryOperationsTest, ATrackMovesToTheEndOfTheAuditionList) {
    // Starts on another tab and another playlist, so the checks below show that adding a track
    // itself switches to the audition list.
    gTabs.SelectKind(LIST_KIND_LOCAL);
    gPlaylists.Select(2);
    AddOnlineItem(Item(u"tr1"));
    AddOnlineItem(Item(u"tr2"));
    const auto audition = GetDisplayedOnlineList();
    ASSERT_TRUE(audition);
    EXPECT_EQ(audition->GetId(), u"audition.playlist");
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_PLAYLIST);
    // tr1 was at index 0. It is taken out and appended again, which turns tr1, tr2 into tr2, tr1
    // and selects index 1.
    AddOnlineItem(Item(u"tr1"));
    EXPECT_EQ(Ids(*audition), (std::vector<std::u16string>{u"tr2", u"tr1"}));
    EXPECT_EQ(audition->FirstSelectedIndex(), 1);
    EXPECT_TRUE(gPlaybackCalls.calls.empty());

    AddOnlineItemAndPlay(Item(u"tr3"));
    // The list is now tr2, tr1, tr3, so the new track plays from index 2.
    EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{"play_playlist 2"});
    // Compares the pointers: the list that plays is the very object on display, not a second copy
    // of it.
    EXPECT_EQ(GetPlayingOnlineList(), audition);
    EXPECT_EQ(gPlaylists.GetFocusIndex(), 0) << "the audition entry is the current one";

    SaveOnlineLists();
    EXPECT_NE(ReadWholeFile(LocalPath("audition.playlist")).find("tr3"), std::string::npos);
}

TEST_F(LibraryOperationsTest, AddAndPlayAList) {
    AddOnlineItemAndPlay(Item(u"al5"));
    // The recorded text holds the kind, the data and the index; a whole list is asked for with -1
    // instead of a track index.
    EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{"play_ref 2 al5 -1"});
    gPlaybackCalls.calls.clear();
    // The fake link compares kind and data, so this ref makes al5 the list that played last.
    gPlaybackCalls.lastPlayed = Ref(LIST_KIND_ALBUM, u"al5");
    AddOnlineItemAndPlay(Item(u"al5"));
    EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{"play"}) << "the list that played last only resumes";
}

TEST_F(LibraryOperationsTest, DeletingSelectsANeighbourAndStopsThePlayingList) {
    for (const char16_t* id : {u"al1", u"al2", u"al3"}) gAlbums.Add(Ref(LIST_KIND_ALBUM, id), true);
    gAlbums.Select(2);
    // The deleted entry was the last of three, so no entry follows it and the selection falls back
    // from 2 to 1.
    EXPECT_TRUE(DeleteList(Ref(LIST_KIND_ALBUM, u"al3")));
    EXPECT_EQ(gAlbums.Size(), 2);
    EXPECT_EQ(gAlbums.FirstSelectedIndex(), 1) << "the new last entry";
    EXPECT_TRUE(gPlaybackCalls.calls.empty());

    gAlbums.Select(0);
    gPlaybackCalls.lastPlayed = Ref(LIST_KIND_ALBUM, u"al1");
    ListRef fresh;  // as the refused-radio report makes it: only the data
    fresh.data = u"al1";
    // The data alone is enough to find the entry, and the playing list is still recognised and
    // stopped.
    EXPECT_TRUE(DeleteList(fresh));
    EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{"stop"});
    // Again index 0, but now al2, which moved up into the place of the deleted entry.
    EXPECT_EQ(gAlbums.FirstSelectedIndex(), 0);

    WriteLocal("4.locallist", "{}");
    gLocalLists.Add(Ref(LIST_KIND_LOCAL, u"4.locallist"), true);
    EXPECT_TRUE(DeleteList(Ref(LIST_KIND_LOCAL, u"4.locallist")));
    EXPECT_FALSE(std::filesystem::exists(LocalPath("4.locallist")));
}

// The selection never lands on a separator: deleting the last user list shows the list above it.
TEST_F(LibraryOperationsTest, DeletingTheLastUserListSelectsTheListAboveTheSeparator) {
    // The local lists begin with the default list at 0 and a separator at 1. With one user list,
    // deleting index 2 must skip the separator and select 0. With two, deleting 3 selects 2, and
    // deleting 2 also selects 2, where the next list has moved up. Among the playlists the first
    // user entry is 5 and the separator 4, so the selection goes to 3.
    const struct {
        ListCollection* collection;
        std::uint8_t kind;
        std::vector<const char16_t*> users;
        int deleted;   // index of the selected user list that goes
        int selected;  // what is selected afterwards
    } cases[] = {
        {&gLocalLists, LIST_KIND_LOCAL, {u"5.locallist"}, 2, 0},                  // 默认
        {&gLocalLists, LIST_KIND_LOCAL, {u"5.locallist", u"6.locallist"}, 3, 2},  // the new last
        {&gLocalLists, LIST_KIND_LOCAL, {u"5.locallist", u"6.locallist"}, 2, 2},  // the next one
        {&gPlaylists, LIST_KIND_PLAYLIST, {u"pl5"}, 5, 3},                        // 不再播放
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        BuildDefaultLists();
        for (const char16_t* data : c.users) c.collection->Add(Ref(c.kind, data), true);
        c.collection->Select(c.deleted);
        EXPECT_TRUE(DeleteList(c.collection->GetAt(c.deleted)));
        EXPECT_EQ(c.collection->FirstSelectedIndex(), c.selected);
    }
    // The default list is what the list side shows then.
    BuildDefaultLists();
    gLocalLists.Add(Ref(LIST_KIND_LOCAL, u"5.locallist"), true);
    gLocalLists.Select(2);
    ASSERT_TRUE(DeleteList(gLocalLists.GetAt(2)));
    ASSERT_TRUE(GetDisplayedLocalList());
    EXPECT_EQ(GetDisplayedLocalList()->GetPath(), LocalPathW("audition.locallist")) << "the default list is shown";
}

TEST_F(LibraryOperationsTest, DeleteRefusesBuiltInListsAndForeignData) {
    // A real file under a name that a refused ref points to, so a wrong deletion would show on
    // disk.
    WriteLocal("CONFIG.keep", "x");
    // These entries are put into the collections first. Without that, DeleteList could return
    // false just because it finds no entry, and the check of the data would go untested. al404 at
    // the end of the refused refs is the opposite case: well formed, but in no collection.
    gLocalLists.Add(Ref(LIST_KIND_LOCAL, u"../SYSTEM/CONFIG"), true);
    gLocalLists.Add(Ref(LIST_KIND_LOCAL, u"CONFIG.keep"), true);
    gElementRadios.Add(Ref(LIST_KIND_ELEMENT_RADIO, u"../x.radio"), true);
    gPlaylists.Add(Ref(LIST_KIND_PLAYLIST, u"pl/../../CONFIG"), true);
    gKoddrelLists.Add(Ref(LIST_KIND_KODDREL, u"CONFIG.keep"), true);
    const ListRef refused[] = {
        Ref(LIST_KIND_LOCAL, u"audition.locallist"),
        Ref(LIST_KIND_PLAYLIST, u"audition.playlist"),
        Ref(LIST_KIND_PLAYLIST, u"favorite.playlist"),
        Ref(LIST_KIND_PLAYLIST, u"banned.playlist"),
        Ref(LIST_KIND_SEPARATOR, u""),
        Ref(LIST_KIND_LOCAL, u"../SYSTEM/CONFIG"),
        Ref(LIST_KIND_LOCAL, u"CONFIG.keep"),
        Ref(LIST_KIND_ELEMENT_RADIO, u"../x.radio"),
        Ref(LIST_KIND_PLAYLIST, u"pl/../../CONFIG"),
        Ref(LIST_KIND_KODDREL, u"CONFIG.keep"),
        Ref(LIST_KIND_ALBUM, u"al404"),
    };
    const int sizes = gLocalLists.Size() + gPlaylists.Size() + gElementRadios.Size() + gKoddrelLists.Size();
    for (const ListRef& ref : refused) {
        SCOPED_TRACE(WideToUtf8(ref.data));
        EXPECT_FALSE(DeleteList(ref));
    }
    // A refused list keeps its entry as well as its file.
    EXPECT_EQ(gLocalLists.Size() + gPlaylists.Size() + gElementRadios.Size() + gKoddrelLists.Size(), sizes);
    EXPECT_TRUE(std::filesystem::exists(LocalPath("CONFIG.keep")));
    // An empty name gives the SYSTEM folder itself, which "../SYSTEM/CONFIG" would reach from the
    // local folder.
    EXPECT_TRUE(std::filesystem::exists(SystemPath("")));
}

TEST_F(LibraryOperationsTest, ADeletedListIsNotWrittenAgainByItsOpenObject) {
    ASSERT_TRUE(CreateLocalList(u"新列表", 1700000000));
    OpenLocalListFileForDisplay(u"1700000000.locallist");
    LocalTrack song;
    song.fileName = u"/s.mp3";
    // Leaves the open list with a change not yet saved. Closing the lists after the deletion would
    // write that change and bring the file back, unless the deletion also reaches the open object.
    GetDisplayedLocalList()->Add(song, false);
    EXPECT_TRUE(DeleteList(Ref(LIST_KIND_LOCAL, u"1700000000.locallist")));
    CloseLocalLists();
    EXPECT_FALSE(std::filesystem::exists(LocalPath("1700000000.locallist")));
}

TEST_F(LibraryOperationsTest, RenameList) {
    gLocalLists.Add(Ref(LIST_KIND_LOCAL, u"5.locallist", u"旧"), true);
    RenameList(Ref(LIST_KIND_LOCAL, u"5.locallist"), u"");
    EXPECT_EQ(gLocalLists.GetAt(2).name, u"旧") << "an empty name changes nothing";
    // The entry is stored with the local kind, yet a ref of kind 255 renames it: the data
    // identifies it.
    RenameList(Ref(255, u"5.locallist"), u"新");
    EXPECT_EQ(gLocalLists.GetAt(2).name, u"新");
}

TEST_F(LibraryOperationsTest, NewLocalListsTakeTheNextFreeNumber) {
    ASSERT_TRUE(CreateLocalList(u"一", 1700000000));
    // The same time as before: its number is taken by the first list, so the file name uses the
    // next one, 1700000001.
    ASSERT_TRUE(CreateLocalList(u"二", 1700000000));
    EXPECT_EQ(gLocalLists.GetAt(2).data, u"1700000000.locallist");
    EXPECT_EQ(gLocalLists.GetAt(3).data, u"1700000001.locallist");
    EXPECT_EQ(gLocalLists.FirstSelectedIndex(), 3);
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_LOCAL);
    EXPECT_TRUE(std::filesystem::exists(LocalPath("1700000001.locallist")));
    Json::Value store;
    ASSERT_TRUE(LoadJsonFile(store, LocalPathW("LOCAL.DAT")));
    // The collection holds four entries by now, but the built-in list and the separator are not
    // stored.
    EXPECT_EQ(store["data"].size(), 2u) << "LOCAL.DAT saved at once";

    // Takes the numbers 1800000000 to 1800000029 with files that have no entry in the library.
    // Creation has to notice files on disk, and it gives up after a run of taken numbers instead
    // of searching on.
    for (int i = 0; i < 30; ++i) WriteLocal(std::to_string(1800000000 + i) + ".locallist", "");
    EXPECT_FALSE(CreateLocalList(u"三", 1800000000));
    // The number is free here; the empty name alone is the reason to refuse.
    EXPECT_FALSE(CreateLocalList(u"", 1900000000));

    // The name comes from the first path that yields one: "/" has no last part, and
    // "/music/专辑.mp3" gives 专辑 without the extension. A path ending in a slash yields none, so the
    // last call below fails.
    EXPECT_TRUE(CreateLocalListFromDrop({u"/", u"/music/专辑.mp3"}));
    EXPECT_EQ(gLocalLists.GetSelectedEntry().name, u"专辑");
    EXPECT_FALSE(CreateLocalListFromDrop({u"/music/"}));
}

TEST_F(LibraryOperationsTest, ANewElementRadioPlaysAndKeepsItsMembers) {
    std::vector<IdName> members(3);
    members[0].id = u"ar1";
    members[1].id = u"al2";
    // Repeats the first id, so the file is expected to hold two members instead of three.
    members[2].id = u"ar1";
    ASSERT_TRUE(CreateElementRadio(u"我的电台", members, 1700000000));
    const ListRef ref = gElementRadios.GetSelectedEntry();
    EXPECT_EQ(ref.data, u"1700000000.radio");
    EXPECT_EQ(ref.name, u"我的电台");
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_ELEMENT_RADIO);
    // Creating the radio also starts it, without a separate request from the test.
    EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{"play_ref 6 1700000000.radio -1"});

    IdName station;
    std::vector<IdName> read;
    ASSERT_TRUE(ReadElementRadioFile(LocalPathW("1700000000.radio"), station, read));
    EXPECT_EQ(station.id, u"1700000000.radio");
    EXPECT_TRUE(station.name.empty()) << "the name waits for the first edit";
    EXPECT_EQ(read.size(), 2u) << "members unique by id";
    Json::Value store;
    ASSERT_TRUE(LoadJsonFile(store, LocalPathW("ELEMENT.DAT")));
    EXPECT_EQ(store["data"][0]["type"].asString(), "element");

    // Keeps ar1 only. The update has to replace the members in the file, not add to them.
    members.resize(1);
    ASSERT_TRUE(UpdateElementRadio(ref, u"改名", members));
    // Emptied so that the size below counts the members of the second read alone.
    read.clear();
    ASSERT_TRUE(ReadElementRadioFile(LocalPathW("1700000000.radio"), station, read));
    EXPECT_EQ(station.name, u"改名");
    EXPECT_EQ(read.size(), 1u);
    // The new name reaches the collection entry as well as the file.
    EXPECT_EQ(gElementRadios.GetAt(0).name, u"改名");
    EXPECT_FALSE(UpdateElementRadio(Ref(LIST_KIND_ELEMENT_RADIO, u"../x.radio"), u"x", members));
}

TEST_F(LibraryOperationsTest, EditingThePlayingRadioResetsIt) {
    // A slot that only remembers its station id and counts resets. OpenMembersFile reports success
    // without touching a file.
    struct Station : RadioSlot {
        std::u16string id;
        int resets = 0;
        std::u16string StationId() const override { return id; }
        void SetStationId(std::u16string_view value) override { id = value; }
        void Reset() override { ++resets; }
        bool OpenMembersFile() override { return true; }
        void SaveMembersIfModified() override {}
    } first, second;
    SetRadioSlots(&first, &second);
    ASSERT_TRUE(CreateElementRadio(u"r", {}, 1700000100));
    const ListRef ref = gElementRadios.GetSelectedEntry();
    OpenRadio(ref);
    // Opening the radio may reset the slot too, so the count is taken afterwards and compared as a
    // difference.
    const int before = first.resets;
    ASSERT_TRUE(UpdateElementRadio(ref, u"r2", {}));
    EXPECT_EQ(first.resets, before) << "not the list that plays";
    // From here on the fake link reports this radio as the list that played last, which is what
    // makes the next update reset the slot. The first update differed only in this and left the
    // count alone.
    gPlaybackCalls.lastPlayed = ref;
    ASSERT_TRUE(UpdateElementRadio(ref, u"r3", {}));
    EXPECT_EQ(first.resets, before + 1);
    // The slots are local objects, so they are detached before they go out of scope.
    SetRadioSlots(nullptr, nullptr);
}
