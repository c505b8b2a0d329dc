#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/mixer/Mixer.h"
#include "engine/output/DsOutput.h"
#include "platform/audio/VirtualOutputBuffer.h"

namespace {

constexpr std::uint32_t kBlockBytes = 7680;

// The output driven pass by pass over a virtual buffer, with one second of audio in the mixer.
class OutputCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetOutputStepped(true);
        ASSERT_TRUE(OpenMixer());
        gMixRing.Reset();  // the mixed audio starts at 0 s
        const std::vector<float> audio(48000 * 2, 0.25f);
        const auto bytes = static_cast<std::uint32_t>(audio.size() * sizeof(float));
        ASSERT_EQ(gMixRing.Write(audio.data(), bytes), bytes);
        auto owned = std::make_unique<platform::VirtualOutputBuffer>(62 * kBlockBytes);
        buffer_ = owned.get();
        ASSERT_TRUE(DsOpen(std::move(owned)));
        ASSERT_TRUE(DsStart());
        // Fills the queue: the first block after the cursor gets 0 s, each next one 40 ms more.
        for (int i = 0; i < 200 && DsRunPass() != DsPass::Idle; ++i) {
        }
    }
    void TearDown() override {
        DsClose();
        CloseMixer();
        SetOutputStepped(false);
    }

    platform::VirtualOutputBuffer* buffer_ = nullptr;
};

// In the middle of a track the output thread sleeps several blocks at a time: the play time is
// that of the block under the cursor when it is asked, not at the thread's last pass.
TEST_F(OutputCursorTest, ThePlayTimeIsTheBlockUnderTheCursorAtTheQuery) {
    EXPECT_EQ(DsGetPlayTime(), -1.0);  // block 0 was under the cursor before anything was queued
    buffer_->Advance(3 * kBlockBytes + 100);
    EXPECT_NEAR(DsGetPlayTime(), 0.08, 1e-9);
    EXPECT_EQ(DsGetPlayBlock(), 0u);  // no pass has looked at the cursor yet
    buffer_->Advance(kBlockBytes);
    EXPECT_NEAR(DsGetPlayTime(), 0.12, 1e-9);
    DsStop();
    EXPECT_EQ(DsGetPlayTime(), 0.0);
}

}  // namespace
