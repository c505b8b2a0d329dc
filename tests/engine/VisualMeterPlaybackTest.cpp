#include <cmath>

#include "engine/mixer/Mixer.h"
#include "engine/output/PlaybackPosition.h"
#include "engine/output/VisualHistory.h"
#include "engine/player/PlayListStart.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

// The level meter reads the block under the play cursor as the output rendered it.
TEST_F(PlaybackTest, LevelMeterFollowsThePlayingBlock) {
    ResetVisualHistory();
    EXPECT_EQ(0.0f, GetVisualPeak());
    EXPECT_EQ(-1, FindCurrentVisualSlot());
    AddEntry(WriteDc("a.wav", 16384, 48000));
    AddEntry(WriteDc("b.wav", -8192, 48000));
    PlayLocalListAt(0);
    ASSERT_TRUE(playback_->RunBlocks(10));
    EXPECT_GE(FindCurrentVisualSlot(), 0);
    EXPECT_NEAR(0.5f, GetVisualPeak(), 1e-4f);
    VisualHistory::Block block;
    ASSERT_TRUE(GetCurrentVisualBlock(block));
    EXPECT_NEAR(0.5f, block[0], 1e-4f);
    EXPECT_EQ(block[0], block[511]);
    // Into the second track.
    ASSERT_TRUE(playback_->RunUntil([] { return std::fabs(GetVisualPeak() - 0.25f) < 1e-4f; }));
}

}  // namespace
