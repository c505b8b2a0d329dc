#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/text/TextConvert.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "library/lists/MarkedLists.h"
#include "library/lists/OnlineList.h"
#include "library/playlists/LocalListFile.h"
#include "tests/library/LibraryFixture.h"

namespace {

LocalTrack Entry(const char16_t* file, int begin = -1) {
    LocalTrack track;
    track.fileName = file;
    track.beginMs = begin;
    return track;
}

OnlineTrack Track(const char16_t* id) {
    OnlineTrack track;
    track.track.id = id;
    return track;
}

class LocalListTest : public LibraryTest {};

}  // namespace

TEST(OnlineList, FocusAskedBeforeLoadingWaitsForTheContent) {
    OnlineList list;
    list.SetFocusIndex(2);
    EXPECT_EQ(list.GetFocusIndex(), 2);
    for (const char16_t* id : {u"tr1", u"tr2", u"tr3"}) list.Add(Track(id), false);
    EXPECT_EQ(list.GetAt(2).itemFlags & ITEM_FOCUSED, 0u) << "not applied before the content arrived";
    list.MarkLoaded();
    EXPECT_NE(list.GetAt(2).itemFlags & ITEM_FOCUSED, 0u);
    EXPECT_EQ(list.GetFocusIndex(), 2);
    list.SetFocusIndex(0);
    EXPECT_EQ(list.GetFocusIndex(), 0);

    list.Reset();
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.Size(), 0);
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(list.GetFocusIndex(), -1);
}

TEST_F(LocalListTest, CloseWritesOnlyAModifiedListWithAPath) {
    const std::string path = LocalPath("1.locallist");
    {
        LocalList list;
        list.SetPath(Utf8ToWide(path));
        list.Close();
        EXPECT_FALSE(std::filesystem::exists(path)) << "not modified: nothing written";
    }
    {
        LocalList list;
        list.Add(Entry(u"/a.mp3"), false);
        EXPECT_TRUE(list.Close());
        EXPECT_EQ(list.Size(), 0) << "no path: nothing written, still emptied";
        EXPECT_FALSE(list.IsModified());
    }
    {
        LocalList list;
        list.SetPath(Utf8ToWide(path));
        list.Add(Entry(u"/a.mp3"), false);
        list.AppendToHistory(0);
        EXPECT_TRUE(list.Close());
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_TRUE(list.GetPath().empty());
        EXPECT_EQ(list.HistorySize(), 0);
    }
}

TEST_F(LocalListTest, AFailedWriteKeepsTheListForTheNextTry) {
    const std::string folder = temp_.File("later/");
    LocalList list;
    list.SetPath(Utf8ToWide(folder + "2.locallist"));
    list.Add(Entry(u"/a.mp3"), false);
    EXPECT_FALSE(list.Close());
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.Size(), 1);
    EXPECT_FALSE(list.GetPath().empty());

    std::filesystem::create_directory(folder);
    EXPECT_TRUE(list.SaveIfModified());
    EXPECT_FALSE(list.IsModified());
    EXPECT_TRUE(std::filesystem::exists(folder + "2.locallist"));
}

TEST_F(LocalListTest, UpdateEntryAndPicturesFindTheEqualEntry) {
    LocalList list;
    list.Add(Entry(u"/a.flac", 0), false);
    list.SetModified(false);
    LocalTrack other = Entry(u"/a.flac", 1000);
    other.tags.title = u"changed";
    list.UpdateEntry(other);
    EXPECT_FALSE(list.IsModified()) << "another begin is another entry";
    EXPECT_TRUE(list.GetAt(0).tags.title.empty());

    LocalTrack same = Entry(u"/a.flac", 0);
    same.tags.title = u"changed";
    list.UpdateEntry(same);
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.GetAt(0).tags.title, u"changed");

    list.SetLyricPath(same, u"/l.lrc");
    list.SetAlbumPicture(same, u"/a.jpg");
    list.SetArtistPicture(Entry(u"/b.flac"), u"/b.jpg");
    EXPECT_EQ(list.GetAt(0).lyric, u"/l.lrc");
    EXPECT_EQ(list.GetAt(0).albumPicture, u"/a.jpg");
    EXPECT_TRUE(list.GetAt(0).artistPicture.empty());
}

TEST_F(LocalListTest, PlayOnlineListByTheKindOfItsId) {
    struct Case {
        const char16_t* id;
        const char* call;
    } cases[] = {
        {u"favorite.playlist", "play_playlist 2"},
        {u"al12", "play_album 2"},
        {u"pl3", "play_playlist 2"},
    };
    for (const Case& c : cases) {
        auto list = std::make_shared<OnlineList>();
        list->SetId(c.id);
        gPlaybackCalls.calls.clear();
        PlayOnlineList(list, 2);
        EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(GetPlayingOnlineList(), list);
    }
    auto local = std::make_shared<LocalList>();
    gPlaybackCalls.calls.clear();
    PlayLocalList(local, 4);
    EXPECT_EQ(gPlaybackCalls.calls, std::vector<std::string>{"play_local 4"});
    EXPECT_EQ(GetPlayingLocalList(), local);
}

TEST_F(LocalListTest, ListFileKeepsFocusAndCueRanges) {
    const std::u16string path = LocalPathW("5.locallist");
    {
        LocalList list;
        list.SetPath(path);
        for (int i = 0; i < 5; ++i) list.Add(Entry(u"/disc.flac", i * 60000), false);
        {
            ByteLockGuard guard(list.Lock());
            list.MutableAtUnlocked(1)->endMs = 120000;
        }
        list.SetFocusIndex(3);
        ASSERT_TRUE(list.Close());
    }
    LocalList back;
    EXPECT_EQ(ReadLocalListFile(back, path), 0);
    ASSERT_EQ(back.Size(), 5);
    EXPECT_EQ(back.GetFocusIndex(), 3);
    EXPECT_EQ(back.GetAt(1).beginMs, 60000);
    EXPECT_EQ(back.GetAt(1).endMs, 120000);
    EXPECT_EQ(back.GetPath(), path);
}

TEST_F(LocalListTest, DamagedListFilesAreSetAsideNotOverwritten) {
    struct Case {
        const char* name;
        std::string bytes;
        int entries;
        bool setAside;
    } cases[] = {
        {"no json", "\x01\x02 not json", 0, true},
        {"truncated", R"({"focus":0,"tracks":[{"filename":"/a.mp3"},{"filena)", 0, true},
        {"no tracks array", R"({"focus":0,"tracks":5})", 0, true},
        {"empty file of a new list", "", 0, false},
        {"fine", R"({"tracks":[{"filename":"/a.mp3"}],"focus":-1})", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLocal("7.locallist", c.bytes);
        std::filesystem::remove(LocalPath("7.locallist.damaged"));
        LocalList list;
        ReadLocalListFile(list, LocalPathW("7.locallist"));
        EXPECT_EQ(list.Size(), c.entries);
        EXPECT_EQ(std::filesystem::exists(LocalPath("7.locallist.damaged")), c.setAside);
        if (c.setAside) EXPECT_EQ(ReadWholeFile(LocalPath("7.locallist.damaged")), c.bytes);
        list.Add(Entry(u"/new.mp3"), false);
        EXPECT_TRUE(list.Close());
    }
}

TEST_F(LocalListTest, AHugeListFileIsRefusedWithoutReadingIt) {
    {
        std::ofstream out(LocalPath("8.locallist"), std::ios::binary);
        out << R"({"tracks":[)";
        const std::string filler(1 << 20, ' ');
        for (int i = 0; i < 16; ++i) out << filler;
        out << "]}";
    }
    LocalList list;
    EXPECT_EQ(ReadLocalListFile(list, LocalPathW("8.locallist")), -1);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_TRUE(std::filesystem::exists(LocalPath("8.locallist.damaged")));
}

TEST_F(LocalListTest, FavouritesAndBannedMarks) {
    FakeListFiles::Install();
    WriteLocal("favorite.playlist", R"({"tracks":[{"id":"tr1"},{"id":"tr2"}]})");
    LoadFavoriteAndBannedLists();
    EXPECT_TRUE(gFavoriteList.IsLoaded());
    EXPECT_TRUE(gBannedList.IsLoaded()) << "a missing built-in list loads empty";
    EXPECT_TRUE(IsFavourite(u"tr2"));
    EXPECT_FALSE(IsFavourite(u"tr3"));
    EXPECT_FALSE(IsBanned(u"tr1"));
    EXPECT_FALSE(IsFavourite(u""));
}
