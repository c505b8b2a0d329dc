/*
 * Tests of the files behind an online list. Reading one fills the list's description, owner,
 * artists, labels and tracks, repairs missing indexes and drops duplicates; writing gives a file
 * that reads back the same. Load picks the file by the list's id: the cache folder for service
 * ids, the local folder for the three fixed lists, and no file for an id of the wrong form. The
 * tests put their files in place before Load and, where it matters, check that the service was not
 * asked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/json/JsonDocument.h"
#include "online/lists/OnlineListFile.h"
#include "online/lists/OnlineListLoad.h"
#include "tests/online/OnlineListFixture.h"

namespace {

// Each oddity has its check below: ar1 and one label come twice, tr1 has no index, tr2 has zeros,
// and tr3 has numbers that do not fit a list of three.
constexpr const char* kPlaylist = R"({"err_code": 0, "id": "pl7", "name": "列表七", "status": 3,
  "owner": {"id": "ps1", "name": "用户一", "status": 1},
  "artist": [{"id": "ar1", "name": "艺人一", "status": 1}, {"id": "ar1", "name": "again", "status": 0},
             {"id": "ar2", "name": "艺人二", "status": 1}],
  "label": ["流行", "流行", "摇滚"],
  "tracks": [{"id": "tr1", "name": "一", "status": 1},
             {"id": "tr2", "name": "二", "status": 1, "track_index": 0, "track_total": 0},
             {"id": "tr3", "name": "三", "status": 1, "track_index": 9, "track_total": 12}],
  "focus": 1})";

TEST_F(OnlineListTest, AListFileFillsIndexesTotalsAndUniqueArtistsAndLabelsAndWritesBackWhole) {
    const std::string path = dir_.Write("pl7", kPlaylist);
    OnlineList list;
    ASSERT_TRUE(list.ReadCacheFile(Utf8ToWide(path)));
    EXPECT_TRUE(list.IsLoaded());
    // Filling a list from its file does not count as a change to it.
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(list.GetCachePath(), Utf8ToWide(path));

    // Run on the list as read and again on its written copy. A failed ASSERT in here leaves the
    // lambda only; the test goes on after the call.
    auto check = [](OnlineList& l) {
        EXPECT_EQ(l.info.id, u"pl7");
        EXPECT_EQ(l.info.name, u"列表七");
        EXPECT_EQ(l.info.status, 3u);
        EXPECT_EQ(l.owner.id, u"ps1");
        // Of two artists with the same id the first stays, so the name "again" is dropped.
        ASSERT_EQ(l.artists.size(), 2u);
        EXPECT_EQ(l.artists[0].name, u"艺人一");
        EXPECT_EQ(l.artists[1].id, u"ar2");
        EXPECT_EQ(l.labels, (std::vector<std::u16string>{u"流行", u"摇滚"}));
        ASSERT_EQ(l.Size(), 3);
        const std::vector<OnlineTrack> tracks = l.Snapshot();
        // Index and total of each track: tr1 gets its position, 1 of 3; tr2's zeros count as
        // missing and give 2 of 3; tr3 keeps its own 9 of 12.
        const int indexes[][2] = {{1, 3}, {2, 3}, {9, 12}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tracks[i].trackIndex, indexes[i][0]) << i;
            EXPECT_EQ(tracks[i].trackTotal, indexes[i][1]) << i;
        }
        EXPECT_EQ(tracks[2].track.name, u"三");
    };
    check(list);
    EXPECT_EQ(list.GetFocusIndex(), 1);

    // Not the 1 from the file, so that the copy shows the present focus was written. This is also
    // why the focus is checked outside the lambda.
    list.SetFocusIndex(2);
    const std::u16string copy = Utf8ToWide(dir_.path() + "copy");
    ASSERT_TRUE(list.WriteCacheFile(copy));
    OnlineList back;
    ASSERT_TRUE(back.ReadCacheFile(copy));
    check(back);
    EXPECT_EQ(back.GetFocusIndex(), 2);
}

TEST_F(OnlineListTest, AListKeepsTheIdItWasOpenedByWhateverItsFileSays) {
    // The id in the file is a path out of the folder. Were it taken over, a path built from the
    // list's id would lead there.
    dir_.Write("data/KELVARO/CACHE/pl8", R"({"id": "../../x", "name": "八", "tracks": [{"id": "tr1"}]})");
    OnlineList list;
    list.SetId(u"pl8");
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.GetId(), u"pl8");
    EXPECT_EQ(list.info.name, u"八");
}

TEST_F(OnlineListTest, FixedListsLoadFromTheLocalFolderAndMissingOrDamagedOnesLoadEmptyWithoutARequest) {
    for (std::u16string_view id : {kAuditionListId, kFavoriteListId, kBannedListId}) {
        OnlineList list;
        list.SetId(id);
        // A fixed list without a file is an empty list and not a failure, so Load gives true with
        // nothing to fetch.
        EXPECT_TRUE(list.Load());
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_EQ(list.Size(), 0);
        EXPECT_EQ(list.GetCachePath(), Utf8ToWide(LocalFile(WideToUtf8(id))));
    }
    // The user's own file, damaged: kept aside before a save could write over it.
    dir_.Write("data/KELVARO/LOCAL/favorite.playlist", R"({"tracks": [{"id": "tr1")");
    OnlineList favourites;
    favourites.SetId(kFavoriteListId);
    EXPECT_TRUE(favourites.Load());
    // The text breaks off after its first track, and that track is not taken over either: a
    // damaged file loads as empty.
    EXPECT_EQ(favourites.Size(), 0);
    EXPECT_EQ(ReadWholeFile(LocalFile("favorite.playlist.damaged")), R"({"tracks": [{"id": "tr1")");
    // A good one is read.
    dir_.Write("data/KELVARO/LOCAL/banned.playlist",
               R"({"id": "banned.playlist", "tracks": [{"id": "tr5"}]})");
    OnlineList banned;
    banned.SetId(kBannedListId);
    EXPECT_TRUE(banned.Load());
    EXPECT_EQ(banned.Size(), 1);
    // Covers the five loads above, the missing and the damaged lists included.
    EXPECT_TRUE(Requests().empty());
}

TEST_F(OnlineListTest, IdsNotOfTheServicesFormReachNoPathAndNoRequest) {
    // An empty id, path steps at the start and after a good beginning, a query, a space, a fixed
    // list's name with a path step behind it, and a name that has the fixed lists' ending but is
    // none of them.
    for (const char16_t* id :
         {u"", u"../al1", u"al1/../../x", u"al1?x=1", u"al 1", u"favorite.playlist/..", u"x.playlist"}) {
        OnlineList list;
        list.SetId(id);
        EXPECT_FALSE(list.Load()) << WideToUtf8(id);
        // Load gives false, yet the list counts as loaded: it is settled as empty, with no fetch
        // to wait for.
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_TRUE(list.GetCachePath().empty());
    }
    // A worker started by mistake would have ended by now, so its request would be in the list
    // checked next.
    EXPECT_TRUE(WaitForFetch());
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root() + "CACHE"), {}), 2);  // IMAGE, LYRIC
}

TEST_F(OnlineListTest, AListOfTheCapsLengthIsCutThereAndTheUsersFileKept) {
    std::string text = R"({"tracks": [)";
    // The <= makes one track more than the cap allows.
    for (int i = 0; i <= kMaxOnlineListTracks; ++i)
        text += (i ? "," : "") + std::string(R"({"id": "tr)") + std::to_string(i) + "\"}";
    text += "]}";
    dir_.Write("data/KELVARO/LOCAL/audition.playlist", text);
    OnlineList list;
    list.SetId(kAuditionListId);
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(list.Size(), kMaxOnlineListTracks);
    // The total comes from the number of tracks in the file and not from the number kept, hence
    // the one more.
    EXPECT_EQ(list.GetAt(0).trackTotal, kMaxOnlineListTracks + 1);
    // Saving the cut list would lose the last track for good, so the full text is kept aside,
    // although the file is well formed.
    EXPECT_EQ(ReadWholeFile(LocalFile("audition.playlist.damaged")), text);
}

}  // namespace
