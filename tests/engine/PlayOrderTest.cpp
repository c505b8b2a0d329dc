#include <gtest/gtest.h>

#include "engine/player/ControllerState.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayOrder.h"
#include "engine/player/PlayerCommands.h"
#include "library/lists/LocalList.h"

namespace {

// A list of n entries, the current one at `current` (-1: none), the failed ones marked.
std::unique_ptr<LocalList> MakeList(int n, int current, std::vector<int> failed = {}) {
    auto list = std::make_unique<LocalList>();
    for (int i = 0; i < n; ++i) {
        LocalTrack entry;
        entry.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u".wav";
        for (int f : failed) entry.SetFailed(entry.IsFailed() || f == i);
        list->Add(entry, false);
    }
    list->SetFocusIndex(current);
    return list;
}

struct StepCase {
    const char* name;
    int order;
    int n, current;
    bool user;
    bool previous;
    std::vector<int> failed;
    int expected;  // the new current index, -1: no step
};

class Steps : public ::testing::TestWithParam<StepCase> {
protected:
    void TearDown() override { SetPlayOrder(0); }
};

TEST_P(Steps, ChooseByThePlayOrder) {
    const StepCase& c = GetParam();
    SetPlayOrder(c.order);
    auto list = MakeList(c.n, c.current, c.failed);
    const bool moved = c.previous ? StepBackLocalList(*list) : AdvanceLocalList(*list, c.user);
    EXPECT_EQ(moved, c.expected >= 0);
    if (c.expected >= 0) {
        EXPECT_EQ(list->GetFocusIndex(), c.expected);
        EXPECT_TRUE(list->IsInHistory(c.expected));  // every step records its index
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Steps,
    ::testing::Values(StepCase{"InOrderNext", 0, 3, 0, false, false, {}, 1},
                      StepCase{"InOrderFromNone", 0, 3, -1, false, false, {}, 0},
                      StepCase{"InOrderAtTheLastStops", 0, 3, 2, false, false, {}, -1},
                      StepCase{"RepeatAllWraps", 2, 3, 2, false, false, {}, 0},
                      StepCase{"RepeatOneAgain", 3, 3, 1, false, false, {}, 1},
                      StepCase{"RepeatOneUserNextMovesOn", 3, 3, 1, true, false, {}, 2},
                      StepCase{"RepeatOneUserNextAtTheLastStops", 3, 3, 2, true, false, {}, -1},
                      StepCase{"RepeatOneFailedCurrentEnds", 3, 3, 1, false, false, {1}, -1},
                      StepCase{"AllFailedGivesNothing", 2, 3, 0, false, false, {0, 1, 2}, -1},
                      StepCase{"EmptyListGivesNothing", 2, 0, -1, false, false, {}, -1},
                      StepCase{"PreviousInOrderAtTheFirstStops", 0, 3, 0, false, true, {}, -1},
                      StepCase{"PreviousRepeatAllGoesToTheLast", 2, 3, 0, false, true, {}, 2},
                      StepCase{"PreviousRepeatAllFromNone", 2, 3, -1, false, true, {}, 0},
                      StepCase{"PreviousAllFailedGivesNothing", 2, 2, 1, false, true, {0, 1}, -1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

int gDraw = 0;
int Zero() { return 0; }
int Counting() { return gDraw++ % 32768; }

// A pick never returns an index in the history; each collision while the history holds more than
// half as many entries as the list has items drops the oldest entry.
TEST(ShufflePick, StepsPastTheHistoryAndDropsItsOldest) {
    auto list = MakeList(4, 0);
    EXPECT_EQ(PickShuffleIndexLocal(*list, Zero), 0);
    for (int i : {0, 1, 2}) list->AppendToHistory(i);
    // 0, 1 and 2 collide; only the first collision finds more than 4 / 2 entries and drops 0.
    EXPECT_EQ(PickShuffleIndexLocal(*list, Zero), 3);
    EXPECT_EQ(list->HistorySize(), 2);
    EXPECT_FALSE(list->IsInHistory(0));
    // With a history of at most half the list nothing is dropped.
    gDraw = 1;  // r1 = 1, r2 = 2: (32768 + 2) mod 4 = 2
    EXPECT_EQ(PickShuffleIndexLocal(*list, Counting), 3);
    EXPECT_EQ(list->HistorySize(), 2);
}

// The entry that plays is never the one shuffle's next picks, also when it was in the history
// already: here a lap in repeat all has put every entry there, and the list plays its first again.
TEST(ShufflePick, ThePlayingEntryIsNotPickedAgain) {
    for (const int n : {2, 3, 5, 12, 50}) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << n << " entries, seed " << seed);
            SetPlayOrder(2);
            auto list = MakeList(n, -1);
            for (int step = 0; step <= n; ++step) ASSERT_TRUE(AdvanceLocalList(*list, true));
            ASSERT_EQ(list->GetFocusIndex(), 0);
            SetPlayOrder(1);
            SeedShuffle(seed);
            int playing = 0;
            for (int press = 0; press < 3; ++press) {
                ASSERT_TRUE(AdvanceLocalList(*list, true));
                EXPECT_NE(list->GetFocusIndex(), playing) << "press " << press;
                playing = list->GetFocusIndex();
            }
        }
    }
    SetPlayOrder(0);
}

TEST(ShufflePick, OneItemPlaysAgain) {
    SetPlayOrder(1);
    auto list = MakeList(1, 0);
    ASSERT_TRUE(AdvanceLocalList(*list, false));
    ASSERT_TRUE(AdvanceLocalList(*list, false));
    EXPECT_EQ(list->GetFocusIndex(), 0);
    SetPlayOrder(0);
}

TEST(PlayerControls, VolumeIsClampedAndClearsTheMute) {
    SetVolume(1.3f);
    EXPECT_EQ(GetVolume(), 1.0f);
    SetVolume(-0.2f);
    EXPECT_EQ(GetVolume(), 0.0f);
    SetVolume(0.5f);
    SetMute(true);
    EXPECT_TRUE(IsMuted());
    VolumeUp();
    EXPECT_FALSE(IsMuted());
    EXPECT_FLOAT_EQ(GetVolume(), 0.55f);
    SetPlayOrder(4);  // ignored
    EXPECT_EQ(GetPlayOrder(), 0);
    SetVolume(1.0f);
}

// A CUE track and another track of the same file differ in their begin: only the playing one is
// the now-playing entry.
TEST(NowPlayingRecord, MarksOnlyThePlayingCueTrack) {
    LocalTrack first, second;
    first.fileName = second.fileName = u"/music/album.flac";
    first.beginMs = 0;
    first.endMs = 60000;
    second.beginMs = 60000;
    first.tags.title = u"One";
    first.tags.artist = u"Someone";
    SetNowPlayingFromLocal(first);
    EXPECT_TRUE(IsNowPlayingEntry(first));
    EXPECT_FALSE(IsNowPlayingEntry(second));
    EXPECT_TRUE(IsNowPlayingLocalFile());
    EXPECT_EQ(GetNowPlayingArtists(), u"Someone");
    EXPECT_EQ(NowPlayingSnapshot().track.track.name, u"One");
    ClearNowPlaying();
    EXPECT_FALSE(IsNowPlayingEntry(first));
    EXPECT_FALSE(IsNowPlayingLocalFile());
    EXPECT_EQ(NowPlayingSnapshot().begin, -1);
}

TEST(NowPlayingRecord, OnlineArtistsAreJoined) {
    OnlineTrack track;
    track.track.id = u"tr123";
    for (const char16_t* name : {u"A", u"B"}) {
        IdName artist;
        artist.id = name;
        artist.name = name;
        track.artists.push_back(artist);
    }
    SetNowPlayingFromOnline(track);
    EXPECT_EQ(GetNowPlayingArtists(), u"A / B");
    EXPECT_FALSE(IsNowPlayingLocalFile());
    ClearNowPlaying();
}

}  // namespace
