#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>

#include "engine/player/PlayListStart.h"

#include "engine/player/PlayerCommands.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

class PlayOrders : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        for (int i = 0; i < 3; ++i) AddEntry(WriteDc("t" + std::to_string(i) + ".wav", kLevels[i], 14400));
    }

    // The entries heard, by their levels, for the first `count` tracks (all when the list ends).
    std::vector<int> Heard(int start, std::size_t count) {
        PlayLocalListAt(start);
        EXPECT_TRUE(RunUntilTracks(count));
        std::vector<int> order;
        for (const auto& track : SplitTracks(playback_->Capture())) {
            EXPECT_EQ(track.size(), 2u * 14400);
            for (int i = 0; i < 3; ++i) {
                if (track.front() == kLevels[i]) order.push_back(i);
            }
            if (order.size() == count) break;
        }
        return order;
    }

    static constexpr std::int16_t kLevels[3] = {1000, 2000, 3000};
};

TEST_F(PlayOrders, InOrderStopsAfterTheLast) {
    SetPlayOrder(0);
    EXPECT_EQ(Heard(0, 10), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(playback_->ListEnded());
}

// After the list has played to its end, Play plays again: the list is still the source, so its
// current entry (the last one) opens and plays, on every click.
TEST_F(PlayOrders, PlayAfterTheEndPlaysTheCurrentEntryAgain) {
    SetPlayOrder(0);
    EXPECT_EQ(Heard(1, 10), (std::vector<int>{1, 2}));
    ASSERT_TRUE(playback_->ListEnded());
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        playback_->ClearListEnded();
        playback_->TakeCapture();
        RequestPlay();
        ASSERT_TRUE(playback_->RunUntilListEnds());
        const auto tracks = SplitTracks(playback_->Capture());
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0].size(), 2u * 14400);
        EXPECT_EQ(tracks[0].front(), kLevels[2]);
    }
}

// A command posted while an equal one runs (a second play request while the first track opens)
// is a command of its own: it runs after, rather than passing for the one that ran.
std::atomic<int> gEqApplied{0};

TEST_F(PlayOrders, ACommandPostedWhileAnEqualOneRunsRunsToo) {
    gEqApplied = 0;
    SetApplyEqFunction([] {
        if (++gEqApplied == 1) RequestApplyEq();
    });
    RequestApplyEq();
    const bool ran = playback_->RunUntil([] { return gEqApplied.load() >= 2 && IsPlayerSettled(); });
    SetApplyEqFunction(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(gEqApplied.load(), 2);
}

TEST_F(PlayOrders, RepeatAllStartsOverAfterTheLast) {
    SetPlayOrder(2);
    EXPECT_EQ(Heard(1, 5), (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_FALSE(playback_->ListEnded());
}

TEST_F(PlayOrders, RepeatOnePlaysTheSameEntryAgain) {
    SetPlayOrder(3);
    EXPECT_EQ(Heard(2, 3), (std::vector<int>{2, 2, 2}));
}

// The player thread's generator of 15-bit draws, and the shuffle's rule over it: (r1 * 32768 + r2)
// mod n, stepping past indexes in the history and dropping its oldest entry on each collision
// while it holds more than half as many entries as the list has items. The track the list starts
// with is in the history as every pick after it.
class ShuffleModel {
public:
    ShuffleModel(std::uint32_t seed, int n, int start) : state_(seed), n_(n), history_{start} {}
    int Next() {
        const int r1 = Draw(), r2 = Draw();
        int i = static_cast<int>((static_cast<std::int64_t>(r1) * 32768 + r2) % n_);
        for (;;) {
            if (std::find(history_.begin(), history_.end(), i) == history_.end()) break;
            i = (i + 1) % n_;
            if (static_cast<int>(history_.size()) > n_ * 50 / 100) history_.pop_front();
        }
        history_.push_back(i);
        return i;
    }
    // The index the first pick's draws land on, before the history is looked at.
    static int FirstDraw(std::uint32_t seed, int n) {
        ShuffleModel m(seed, n, -1);
        const int r1 = m.Draw(), r2 = m.Draw();
        return static_cast<int>((static_cast<std::int64_t>(r1) * 32768 + r2) % n);
    }

private:
    int Draw() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    std::uint32_t state_;
    int n_;
    std::deque<int> history_;
};

constexpr std::uint32_t kSeed = 20240601;

TEST_F(PlayOrders, ShuffleFollowsTheDrawsAndTheHistory) {
    SetShuffleSeedForTesting(kSeed);
    SetPlayOrder(1);
    ShuffleModel model(kSeed, 3, 0);
    std::vector<int> expected{0};
    while (expected.size() < 7) expected.push_back(model.Next());
    EXPECT_EQ(Heard(0, 7), expected);
    SetShuffleSeedForTesting(1);
}

// Shuffle never plays the track it started with again at once, whatever the start and the size
// of the list, also when the first draw lands on the start.
struct ShuffleStart {
    int n;
    int start;  // -1: where the first draw lands
};

class ShuffleStarts : public PlaybackTest, public ::testing::WithParamInterface<ShuffleStart> {};

TEST_P(ShuffleStarts, TheStartTrackIsNotPlayedAgainAtOnce) {
    const int n = GetParam().n;
    const int start = GetParam().start >= 0 ? GetParam().start : ShuffleModel::FirstDraw(kSeed, n);
    constexpr std::uint32_t kFrames = 9600;
    auto level = [](int i) { return static_cast<std::int16_t>(1000 + 500 * i); };
    for (int i = 0; i < n; ++i) AddEntry(WriteDc("s" + std::to_string(i) + ".wav", level(i), kFrames));
    SetShuffleSeedForTesting(kSeed);
    SetPlayOrder(1);
    ShuffleModel model(kSeed, n, start);
    std::vector<int> expected{start};
    while (static_cast<int>(expected.size()) < n + 2) expected.push_back(model.Next());

    PlayLocalListAt(start);
    EXPECT_TRUE(RunUntilTracks(expected.size()));
    std::vector<int> heard;
    for (const auto& track : SplitTracks(playback_->Capture())) {
        EXPECT_EQ(track.size(), 2u * kFrames);
        for (int i = 0; i < n; ++i) {
            if (track.front() == level(i)) heard.push_back(i);
        }
        if (heard.size() == expected.size()) break;
    }
    SetShuffleSeedForTesting(1);
    SetPlayOrder(0);
    EXPECT_EQ(heard, expected) << "start " << start << " of " << n;
    for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_NE(heard[i], heard[i - 1]) << i;
}

INSTANTIATE_TEST_SUITE_P(SizesAndStarts, ShuffleStarts,
                         ::testing::Values(ShuffleStart{2, 0}, ShuffleStart{2, -1},
                                           ShuffleStart{3, 2}, ShuffleStart{3, -1}, ShuffleStart{5, 0},
                                           ShuffleStart{5, -1}, ShuffleStart{7, 6}, ShuffleStart{7, -1}),
                         [](const ::testing::TestParamInfo<ShuffleStart>& info) {
                             return std::to_string(info.param.n) + "Items" +
                                    (info.param.start < 0 ? std::string("StartWhereTheFirstDrawLands")
                                                          : "StartAt" + std::to_string(info.param.start));
                         });

}  // namespace
