#include <algorithm>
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

TEST_F(PlayOrders, RepeatAllStartsOverAfterTheLast) {
    SetPlayOrder(2);
    EXPECT_EQ(Heard(1, 5), (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_FALSE(playback_->ListEnded());
}

TEST_F(PlayOrders, RepeatOnePlaysTheSameEntryAgain) {
    SetPlayOrder(3);
    EXPECT_EQ(Heard(2, 3), (std::vector<int>{2, 2, 2}));
}

// The picks follow the play order's rule over the thread's 15-bit draws: (r1 * 32768 + r2) mod n,
// stepping past indexes in the history and dropping its oldest entry on each collision while it
// holds more than half as many entries as the list has items.
TEST_F(PlayOrders, ShuffleFollowsTheDrawsAndTheHistory) {
    constexpr std::uint32_t kSeed = 20240601;
    SetShuffleSeedForTesting(kSeed);
    SetPlayOrder(1);
    std::uint32_t state = kSeed;
    auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    std::deque<int> history;
    std::vector<int> expected{0};
    while (expected.size() < 7) {
        const int r1 = draw(), r2 = draw();
        int i = static_cast<int>((static_cast<std::int64_t>(r1) * 32768 + r2) % 3);
        for (;;) {
            if (std::find(history.begin(), history.end(), i) == history.end()) break;
            i = (i + 1) % 3;
            if (history.size() > 1) history.pop_front();
        }
        history.push_back(i);
        expected.push_back(i);
    }
    EXPECT_EQ(Heard(0, 7), expected);
    SetShuffleSeedForTesting(1);
}

}  // namespace
