#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/player/NowPlaying.h"
#include "library/lists/MarkedLists.h"
#include "online/marks/TrackMarks.h"
#include "tests/online/ServiceWorkerFixture.h"
#include "tests/support/ToolRun.h"

namespace {

// The marks of a fresh user: both lists loaded (empty) from the fixture's data folder.
class TrackMarksTest : public ServiceWorkerTest {
protected:
    void SetUp() override {
        ServiceWorkerTest::SetUp();
        LoadFavoriteAndBannedLists();
    }
    void TearDown() override {
        ClearNowPlaying();
        gFavoriteList.SetModified(false);
        gBannedList.SetModified(false);
        gFavoriteList.Reset();
        gBannedList.Reset();
        ServiceWorkerTest::TearDown();
    }

    static std::u16string IdAt(const OnlineList& list, int i) { return list.GetAt(i).track.id; }

    static void PlayOnline(const char16_t* id) {
        OnlineTrack track;
        track.track.id = id;
        track.track.name = u"正在播放";
        SetNowPlayingFromOnline(track);
    }
};

TEST_F(TrackMarksTest, TheTwoMarksExcludeEachOtherAndANewMarkGoesToTheFront) {
    AddFavourite(u"tr1");
    AddFavourite(u"tr2");
    AddFavourite(u"tr1");
    ASSERT_EQ(gFavoriteList.Size(), 2) << "a favourite is not added twice";
    EXPECT_EQ(IdAt(gFavoriteList, 0), u"tr2");
    EXPECT_EQ(IdAt(gFavoriteList, 1), u"tr1");

    // Banning a favourite takes it out of the favourites.
    AddBanned(u"tr1");
    EXPECT_TRUE(IsBanned(u"tr1"));
    EXPECT_FALSE(IsFavourite(u"tr1"));
    ASSERT_EQ(gFavoriteList.Size(), 1);

    // And the reverse: the favourite is back at the top and no longer banned.
    AddFavourite(u"tr1");
    EXPECT_FALSE(IsBanned(u"tr1"));
    EXPECT_EQ(gBannedList.Size(), 0);
    EXPECT_EQ(IdAt(gFavoriteList, 0), u"tr1");
    ASSERT_EQ(gFavoriteList.Size(), 2);
    // The new entry holds only the id.
    EXPECT_TRUE(gFavoriteList.GetAt(0).track.name.empty());

    RemoveFavourite(u"tr2");
    EXPECT_FALSE(IsFavourite(u"tr2"));
    RemoveFavourite(u"tr9");  // not there: nothing
    EXPECT_EQ(gFavoriteList.Size(), 1);
}

TEST_F(TrackMarksTest, AnIdWithoutAKindCanBeAFavouriteButNotBanned) {
    for (const char16_t* id : {u"xx12", u"12", u"t"}) {
        AddBanned(id);
        EXPECT_FALSE(IsBanned(id));
        AddFavourite(id);
        EXPECT_TRUE(IsFavourite(id));
    }
    AddFavourite(u"");
    AddBanned(u"");
    EXPECT_EQ(gFavoriteList.Size(), 3);
    EXPECT_EQ(gBannedList.Size(), 0);
    // The favourite without a kind stays one when a ban is asked for.
    AddBanned(u"xx12");
    EXPECT_TRUE(IsFavourite(u"xx12"));
}

TEST_F(TrackMarksTest, TheMarksAreWrittenWithTheLibraryAndSurviveARestart) {
    AddFavourite(u"tr1");
    AddFavourite(u"tr2");
    AddBanned(u"tr3");
    EXPECT_TRUE(gFavoriteList.IsModified());
    EXPECT_TRUE(gBannedList.IsModified());

    // The service stop saves and empties them; the next start reads them back.
    gFavoriteList.Reset();
    gBannedList.Reset();
    EXPECT_NE(ReadWholeFile(LocalFile("favorite.playlist")).find("\"tr2\""), std::string::npos);
    EXPECT_NE(ReadWholeFile(LocalFile("banned.playlist")).find("\"tr3\""), std::string::npos);
    EXPECT_FALSE(IsFavourite(u"tr1"));
    LoadFavoriteAndBannedLists();
    ASSERT_EQ(gFavoriteList.Size(), 2);
    EXPECT_EQ(IdAt(gFavoriteList, 0), u"tr2");
    EXPECT_TRUE(IsBanned(u"tr3"));

    // A removal reaches the file the same way.
    RemoveBanned(u"tr3");
    gBannedList.Reset();
    EXPECT_EQ(ReadWholeFile(LocalFile("banned.playlist")).find("\"tr3\""), std::string::npos);
    LoadFavoriteAndBannedLists();
    EXPECT_FALSE(IsBanned(u"tr3"));
    EXPECT_TRUE(IsFavourite(u"tr1"));
}

TEST_F(TrackMarksTest, ThePlayingTracksMarksFollowEveryChange) {
    PlayOnline(u"tr5");
    AddFavourite(u"tr5");
    EXPECT_TRUE(NowPlayingSnapshot().favourite);
    AddBanned(u"tr5");
    EXPECT_TRUE(NowPlayingSnapshot().banned);
    EXPECT_FALSE(NowPlayingSnapshot().favourite);
    RemoveBanned(u"tr5");
    EXPECT_FALSE(NowPlayingSnapshot().banned);

    // The players' buttons toggle the playing track and tell the windows.
    ToggleFavouriteCurrentTrack();
    EXPECT_TRUE(IsFavourite(u"tr5"));
    EXPECT_TRUE(NowPlayingSnapshot().favourite);
    ToggleBanCurrentTrack();
    EXPECT_TRUE(IsBanned(u"tr5"));
    EXPECT_FALSE(IsFavourite(u"tr5"));
    EXPECT_TRUE(NowPlayingSnapshot().banned);
    ToggleBanCurrentTrack();
    EXPECT_FALSE(IsBanned(u"tr5"));
    EXPECT_FALSE(IsFavourite(u"tr5")) << "lifting the ban does not make it a favourite again";
    ToggleFavouriteCurrentTrack();
    ToggleFavouriteCurrentTrack();
    EXPECT_FALSE(IsFavourite(u"tr5"));
    EXPECT_FALSE(NowPlayingSnapshot().favourite);
    EXPECT_EQ(PumpNotices(NOTIFY_LIST_CHANGED), 5);

    // Nothing for a local file or when nothing plays.
    ClearNowPlaying();
    ToggleBanCurrentTrack();
    ToggleFavouriteCurrentTrack();
    EXPECT_EQ(gFavoriteList.Size(), 0);
    EXPECT_EQ(gBannedList.Size(), 0);
    EXPECT_EQ(PumpNotices(NOTIFY_LIST_CHANGED), 5);
}

}  // namespace
