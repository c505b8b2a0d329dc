/*
 * Checks that the library's collections and tabs outlive a restart through their store files in
 * the local folder. A typical test fills the global collections, saves with SaveListStores,
 * empties memory with ClearLibrary and calls BuildDefaultLists, which adds the built-in entries
 * and reads the stores back. Without the ClearLibrary step the comparison would only see what was
 * still in memory. Other tests write store text by hand, which must be on disk before the load, to
 * see how odd, damaged or leftover files are treated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "core/json/JsonDocument.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "library/stores/ListStore.h"
#include "tests/library/LibraryFixture.h"

namespace {

// With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the process,
// so the save gets to report it. The hard limit drops too and an ordinary process cannot raise it
// again, so call this only in a child that is about to exit.
void LimitFileSizeTo1000Bytes() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

class ListStoreTest : public LibraryTest {
protected:
    // Reduces a collection to its data strings in order, so one comparison covers content and
    // sequence. A separator shows up as an empty string.
    std::vector<std::u16string> Data(const ListCollection& collection) {
        std::vector<std::u16string> out;
        for (const ListRef& ref : collection.Snapshot()) out.push_back(ref.data);
        return out;
    }
    // A failed load is recorded but does not stop the test; the caller then goes on with whatever
    // value is left.
    Json::Value ReadJson(const std::string& path) {
        Json::Value value;
        EXPECT_TRUE(LoadJsonFile(value, Utf8ToWide(path))) << path;
        return value;
    }
};

}  // namespace

TEST_F(ListStoreTest, StoresSurviveARestartInTheSameOrder) {
    BuildDefaultLists();
    // Deliberately unsorted, so that a store which sorted its entries would be noticed.
    for (const char16_t* data : {u"30.locallist", u"10.locallist", u"20.locallist"}) {
        gLocalLists.Add(Ref(LIST_KIND_LOCAL, data, u"列表"), true);
    }
    for (const char16_t* data : {u"al9", u"al1"}) gAlbums.Add(Ref(LIST_KIND_ALBUM, data), true);
    ListRef owned = Ref(LIST_KIND_PLAYLIST, u"pl5", u"歌单");
    owned.owner.id = u"ps1";
    owned.owner.name = u"主人";
    gPlaylists.Add(owned, true);
    gKoddrelLists.Add(Ref(LIST_KIND_KODDREL, u"kd1"), true);
    // Rows count the built-in entries: 0 is audition.locallist and 1 the separator, so row 3 is
    // 10.locallist and row 4 is 20.locallist.
    gLocalLists.Select(3);
    gLocalLists.SetFocusIndex(4);
    gAlbums.Select(1);
    gTabs.Select(3);
    gTabs.SetFocusIndex(2);
    ASSERT_TRUE(SaveListStores());

    // LOCAL.DAT holds the user's lists only: no built-in entry, no separator.
    const Json::Value local = ReadJson(LocalPath("LOCAL.DAT"));
    ASSERT_EQ(local["data"].size(), 3u);
    for (const Json::Value& entry : local["data"]) {
        EXPECT_EQ(entry["type"].asString(), "locallist");
        EXPECT_NE(entry["data"].asString(), "audition.locallist");
    }
    EXPECT_EQ(ReadJson(LocalPath("PLAYLIST.DAT"))["data"].size(), 1u);

    ClearLibrary();
    BuildDefaultLists();
    EXPECT_EQ(Data(gLocalLists), (std::vector<std::u16string>{u"audition.locallist", u"", u"30.locallist",
                                                               u"10.locallist", u"20.locallist"}));
    EXPECT_EQ(Data(gAlbums), (std::vector<std::u16string>{u"al9", u"al1"}));
    // Rows 0 to 4 are built in, the last of them a separator, so the first playlist of the user's
    // own is row 5.
    EXPECT_EQ(gPlaylists.GetAt(5).owner.name, u"主人");
    EXPECT_EQ(gPlaylists.GetAt(5).name, u"歌单");
    EXPECT_EQ(gPlaylists.GetAt(5).sub, LIST_SUB_USER);
    EXPECT_EQ(gKoddrelLists.Size(), 1);
    EXPECT_EQ(gLocalLists.FirstSelectedIndex(), 3);
    EXPECT_EQ(gLocalLists.GetFocusIndex(), 4);
    EXPECT_EQ(gAlbums.FirstSelectedIndex(), 1);
    EXPECT_EQ(gTabs.FirstSelectedIndex(), 3);
    EXPECT_EQ(gTabs.GetFocusIndex(), 2);
}

TEST_F(ListStoreTest, EntriesGoWhereTheirTypeSays) {
    // The type decides the collection, not the file an entry sits in. For radios the data decides
    // further: rd7, ar7 and 12.radio end up in three collections. Entries with a missing,
    // non-string or unknown type are dropped, as is the bare string, and the repeated ar8 is kept
    // once.
    WriteLocal("ARTIST.DAT", R"({"data":[
        {"type":"radio","name":"r","data":"rd7"},
        {"type":"radio","name":"a","data":"ar7"},
        {"type":"radio","name":"e","data":"12.radio"},
        {"name":"no type","data":"al1"},
        {"type":5,"data":"al2"},
        {"type":"koddrel","data":"kd3"},
        {"type":"album","data":"al4"},
        {"type":"unknown","data":"al5"},
        {"type":"artist","data":"ar8"},
        {"type":"artist","data":"ar8"},
        "junk"
    ],"cursor":1,"focus":0})");
    AddBuiltInEntries();
    LoadListStores();
    EXPECT_EQ(Data(gFeaturedRadios), std::vector<std::u16string>{u"rd7"});
    EXPECT_EQ(Data(gArtistRadios), (std::vector<std::u16string>{u"ar7", u"ar8"}));
    EXPECT_EQ(Data(gElementRadios), std::vector<std::u16string>{u"12.radio"});
    EXPECT_EQ(Data(gKoddrelLists), std::vector<std::u16string>{u"kd3"});
    EXPECT_EQ(Data(gAlbums), std::vector<std::u16string>{u"al4"});
    // Cursor 1 counts within gArtistRadios, which holds ar7 and ar8, and not within the eleven
    // elements of the file.
    EXPECT_EQ(gArtistRadios.FirstSelectedIndex(), 1) << "cursor and focus apply to the store's own collection";
    EXPECT_EQ(gArtistRadios.GetFocusIndex(), 0);
    EXPECT_EQ(gFeaturedRadios.GetAt(0).kind, LIST_KIND_FEATURED_RADIO);
}

TEST_F(ListStoreTest, ACursorBeyondTheEntriesSelectsNothing) {
    WriteLocal("ALBUM.DAT", R"({"data":[{"type":"album","data":"al1"},{"type":"album","data":"al2"},
        {"type":"album","data":"al3"}],"cursor":5,"focus":-1})");
    // The entry and its selection exist before the load: the three stored albums are added to it,
    // making four, and the out-of-range cursor 5 clears the old selection instead of leaving it.
    gAlbums.Add(Ref(LIST_KIND_ALBUM, u"al0"), false);
    gAlbums.Select(0);
    ASSERT_TRUE(LoadListStore(u"ALBUM.DAT", &gAlbums));
    EXPECT_EQ(gAlbums.Size(), 4);
    EXPECT_EQ(gAlbums.FirstSelectedIndex(), -1);
}

// An older build stored the separator under 默认 as the selection once the last user list was
// deleted, and the list side stayed blank at every start: such a selection becomes the list above.
TEST_F(ListStoreTest, AStoredSelectionOnASeparatorIsMended) {
    WriteLocal("LOCAL.DAT", R"({"data":[],"cursor":1,"focus":-1})");
    WriteLocal("PLAYLIST.DAT", R"({"data":[],"cursor":4,"focus":-1})");
    WriteLocal("TAB.DAT", R"({"tab_cursor":1,"tab_focus":0})");
    BuildDefaultLists();
    EXPECT_EQ(gLocalLists.FirstSelectedIndex(), 0);
    EXPECT_EQ(gPlaylists.FirstSelectedIndex(), 3);
    EXPECT_EQ(gTabs.FirstSelectedIndex(), 0);
    // The displayed list has to follow the mended selection, row 0, or the list side would still
    // be blank.
    ASSERT_TRUE(GetDisplayedLocalList());
    EXPECT_EQ(GetDisplayedLocalList()->GetPath(), LocalPathW("audition.locallist"));
}

TEST_F(ListStoreTest, DamagedStoresLoadNothingAndAreKept) {
    // Cutting nine bytes leaves the text ending in ,"f right after the cursor. The data array is
    // complete at that point, yet its entry must not be loaded.
    const std::string good = R"({"data":[{"type":"locallist","data":"1.locallist","name":"x"}],"cursor":-1,"focus":-1})";
    // The last case is well-formed JSON, 16 MiB of spaces plus 11 bytes, so its size alone makes
    // it count as damaged.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "\x89PNG\r\n\x1a\n binary"},
        {"truncated at the end", good.substr(0, good.size() - 9)},
        {"truncated inside an entry (an inner object parses)", R"({"data":[{"type":"locallist","owner":{"id":"ps1"},"data":"1.lo)"},
        {"no data array", R"({"data":{"type":"locallist"},"cursor":0})"},
        {"larger than a store may be", std::string(R"({"data":[)") + std::string(16 << 20, ' ') + "]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy set aside by the previous case, so that each case has to produce its
        // own.
        std::filesystem::remove(LocalPath("LOCAL.DAT.damaged"));
        WriteLocal("LOCAL.DAT", c.bytes);
        ClearLibrary();
        BuildDefaultLists();
        EXPECT_EQ(gLocalLists.Size(), 2) << "only the built-in entries";
        EXPECT_EQ(ReadWholeFile(LocalPath("LOCAL.DAT.damaged")), c.bytes) << "the user's file is kept";
        ASSERT_TRUE(SaveListStores());
        EXPECT_EQ(ReadWholeFile(LocalPath("LOCAL.DAT.damaged")), c.bytes) << "the save wrote beside it";
    }
    // A missing store is no damage.
    std::filesystem::remove(LocalPath("ALBUM.DAT"));
    std::filesystem::remove(LocalPath("ALBUM.DAT.damaged"));
    ClearLibrary();
    BuildDefaultLists();
    EXPECT_FALSE(std::filesystem::exists(LocalPath("ALBUM.DAT.damaged")));
}

TEST_F(ListStoreTest, AFailedSaveKeepsTheOldStore) {
    BuildDefaultLists();
    gAlbums.Add(Ref(LIST_KIND_ALBUM, u"al1"), true);
    ASSERT_TRUE(SaveListStores());
    const std::string before = ReadWholeFile(LocalPath("ALBUM.DAT"));
    // Makes 99 albums, which even at eleven bytes apiece pass the 1000 the child may write. The
    // child exits with 0 when SaveListStores returns false, so the expected code 0 means the
    // failure was reported.
    for (int i = 2; i < 100; ++i) gAlbums.Add(Ref(LIST_KIND_ALBUM, u"al" + Utf8ToWide(std::to_string(i))), true);
    // In a child whose writes stop at 1000 bytes, as on a full disk.
    EXPECT_EXIT(
        {
            LimitFileSizeTo1000Bytes();
            std::exit(SaveListStores() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // The child shares the disk but not the memory, so damage done by its broken save would show
    // here.
    EXPECT_EQ(ReadWholeFile(LocalPath("ALBUM.DAT")), before);
}

TEST_F(ListStoreTest, NothingIsReadOrWrittenWithoutALocalFolder) {
    ClearDataFolders();
    gAlbums.Add(Ref(LIST_KIND_ALBUM, u"al1"), true);
    EXPECT_FALSE(SaveListStores());
    EXPECT_FALSE(SaveListStore(u"ALBUM.DAT", &gAlbums));
    LoadListStores();
    // Loading without a folder must leave the entries in memory alone, not empty the collection.
    EXPECT_EQ(gAlbums.Size(), 1);
}

TEST_F(ListStoreTest, StoresAndListFilesAreTheUsersAloneWhateverTheUmask) {
    BuildDefaultLists();
    gAlbums.Add(Ref(LIST_KIND_ALBUM, u"al1"), true);
    // A file that exists already with wider rights must be narrowed by the save, not just a new
    // one created narrow.
    WriteLocal("ARTIST.DAT", R"({"data":[],"cursor":-1,"focus":-1})");
    ::chmod(LocalPath("ARTIST.DAT").c_str(), 0644);  // as earlier versions left it
    const mode_t oldMask = ::umask(0022);
    // Results are kept in variables and asserted after the umask is restored, because a failing
    // ASSERT returns at once and would leave the changed mask to later tests.
    const bool saved = SaveListStores();
    LocalList list;
    list.SetPath(LocalPathW("12.locallist"));
    LocalTrack track;
    track.fileName = u"/a.mp3";
    list.Add(track, false);
    const bool listSaved = list.SaveIfModified();
    ::umask(oldMask);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(listSaved);
    for (const char* name : {"ALBUM.DAT", "ARTIST.DAT", "TAB.DAT", "12.locallist"}) {
        struct stat st;
        ASSERT_EQ(::stat(LocalPath(name).c_str(), &st), 0) << name;
        // The mask 07777 strips the file type bits from st_mode, leaving the permission and
        // special bits to compare with owner read and write.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
}

TEST_F(ListStoreTest, LoadingRemovesWhatKilledSavesLeftAndKeepsTheRest) {
    BuildDefaultLists();
    gAlbums.Add(Ref(LIST_KIND_ALBUM, u"al1"), true);
    ASSERT_TRUE(SaveListStores());
    ClearLibrary();
    for (int i = 0; i < 5; ++i) WriteLocal(".ALBUM.DAT.tmp-abc12" + std::to_string(i), "{\"data\":[");
    // Leftovers of list files go as well as those of stores, while 3.locallist itself stays
    // untouched.
    WriteLocal(".3.locallist.tmp-Xy9Zq0", "{\"tracks\":[");
    WriteLocal("3.locallist", R"({"tracks":[],"focus":-1})");
    // Has the same .tmp- part but no leading dot, so it counts as the user's own file and must
    // stay.
    WriteLocal("notes.tmp-abcdef", "mine");
    BuildDefaultLists();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(LocalPath(""))) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{"notes.tmp-abcdef"});
    EXPECT_EQ(Data(gAlbums).back(), u"al1");
    EXPECT_EQ(ReadWholeFile(LocalPath("3.locallist")), R"({"tracks":[],"focus":-1})");
}
