#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/graph/AudioRenderer.h"
#include "engine/graph/GraphPlayer.h"
#include "engine/output/NetworkPrebuffer.h"
#include "engine/output/VisualHistory.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

// A download whose arrival the test sets.
class FakeDownload final : public PrebufferInput {
public:
    bool IsLoading() override { return loading; }
    std::int64_t BytesAvailable() override { return arrived; }
    bool loading = true;
    std::int64_t arrived = 0;
};

class PrebufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        prebuffer_.SetInput(&input_);
        // 4 000 000 bytes lasting 250 000 ms: 16000 bytes per second.
        prebuffer_.SetStream(4000000, 250000);
    }
    // One underrun at `now` with the renderer's flag as the last check left it.
    bool Underrun(std::uint64_t now, bool atEnd = false) {
        buffering_ = prebuffer_.Check(now, false, buffering_, atEnd);
        return buffering_;
    }

    FakeDownload input_;
    NetworkPrebuffer prebuffer_;
    bool buffering_ = false;
};

TEST_F(PrebufferTest, TargetsGrowBySecondUpToFifteen) {
    input_.arrived = 1000000;
    ASSERT_TRUE(Underrun(1000));
    EXPECT_EQ(2000u, prebuffer_.LengthMs());
    EXPECT_EQ(1032000, prebuffer_.TargetBytes());
    EXPECT_EQ(1000000, prebuffer_.AvailableAtUnderrun());
    EXPECT_EQ(0, prebuffer_.Percent(buffering_));

    // Percentages on the way; the target itself does not end buffering, passing it does.
    const struct {
        std::int64_t arrived;
        int percent;
    } steps[] = {{1008000, 25}, {1016000, 50}, {1031999, 99}, {1032000, 100}};
    std::uint64_t now = 1040;
    for (const auto& s : steps) {
        input_.arrived = s.arrived;
        EXPECT_TRUE(Underrun(now += 40)) << s.arrived;
        EXPECT_EQ(s.percent, prebuffer_.Percent(buffering_)) << s.arrived;
    }
    input_.arrived = 1032001;
    EXPECT_FALSE(Underrun(now += 40));
    EXPECT_EQ(0, prebuffer_.Percent(buffering_));
    EXPECT_EQ(now + 2000, prebuffer_.RetryTick());

    // Within 2 s no new buffering; after, each further one waits 1 s longer, at most 15 s.
    EXPECT_FALSE(Underrun(now + 1999));
    now += 2000;
    const std::uint32_t lengths[] = {3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000, 15000};
    for (const std::uint32_t length : lengths) {
        ASSERT_TRUE(Underrun(now)) << length;
        EXPECT_EQ(length, prebuffer_.LengthMs());
        EXPECT_EQ(static_cast<std::int64_t>(length) * 16 + input_.arrived, prebuffer_.TargetBytes());
        input_.arrived = prebuffer_.TargetBytes() + 1;
        ASSERT_FALSE(Underrun(now += 40));
        now += 2000;
    }
}

TEST_F(PrebufferTest, SeekStartsAgainAtTwoSeconds) {
    input_.arrived = 500000;
    ASSERT_TRUE(Underrun(100));
    input_.arrived = 600000;
    ASSERT_FALSE(Underrun(200));
    ASSERT_TRUE(Underrun(2200));
    EXPECT_EQ(3000u, prebuffer_.LengthMs());
    prebuffer_.ResetLength();
    EXPECT_EQ(0u, prebuffer_.LengthMs());
    EXPECT_EQ(0, prebuffer_.TargetBytes());
    buffering_ = false;  // the seek clears the renderer's flag
    ASSERT_TRUE(Underrun(2300));
    EXPECT_EQ(2000u, prebuffer_.LengthMs());
    EXPECT_EQ(600000 + 32000, prebuffer_.TargetBytes());
}

TEST_F(PrebufferTest, NeverBuffersWhenThereIsNothingToWaitFor) {
    input_.arrived = 100;
    // An idle graph, a local file (not loading), a renderer at its end.
    EXPECT_FALSE(prebuffer_.Check(10, true, true, false));
    input_.loading = false;
    EXPECT_FALSE(Underrun(10));
    input_.loading = true;
    EXPECT_FALSE(Underrun(10, true));
    EXPECT_EQ(0u, prebuffer_.LengthMs());
    // A renderer that reaches its end while buffering stops buffering.
    ASSERT_TRUE(Underrun(20));
    EXPECT_FALSE(Underrun(60, true));
    // No input at all.
    NetworkPrebuffer none;
    EXPECT_FALSE(none.Check(10, false, false, false));
}

TEST_F(PrebufferTest, ResumingPostponesAPendingRetry) {
    prebuffer_.PostponeRetry(50);
    EXPECT_EQ(0u, prebuffer_.RetryTick());  // none pending: none made
    input_.arrived = 1000;
    ASSERT_TRUE(Underrun(100));
    input_.arrived = 1000000;
    ASSERT_FALSE(Underrun(140));
    EXPECT_EQ(2140u, prebuffer_.RetryTick());
    prebuffer_.PostponeRetry(2000);
    EXPECT_EQ(3000u, prebuffer_.RetryTick());
    EXPECT_FALSE(Underrun(2999));
    EXPECT_TRUE(Underrun(3000));
}

TEST_F(PrebufferTest, MissingLengthOrSizeUsesAGuessedRate) {
    const struct {
        std::int64_t size, stopMs;
    } cases[] = {{4000000, 0}, {0, 250000}, {-1, -1}};
    for (const auto& c : cases) {
        NetworkPrebuffer p;
        p.SetInput(&input_);
        p.SetStream(c.size, c.stopMs);
        input_.arrived = 7;
        ASSERT_TRUE(p.Check(0, false, false, false));
        EXPECT_EQ(2 * NetworkPrebuffer::kFallbackBytesPerSecond + 7, p.TargetBytes()) << c.size << " " << c.stopMs;
    }
    // A huge stream's figures stay in 64 bits.
    NetworkPrebuffer big;
    big.SetInput(&input_);
    big.SetStream(std::int64_t{1} << 40, 1000);
    input_.arrived = std::int64_t{3} << 33;
    ASSERT_TRUE(big.Check(0, false, false, false));
    EXPECT_EQ((std::int64_t{1} << 40) * 2 + (std::int64_t{3} << 33), big.TargetBytes());
    input_.arrived += std::int64_t{1} << 40;
    ASSERT_TRUE(big.Check(1, false, true, false));
    EXPECT_EQ(50, big.Percent(true));
}

TEST(GraphPrebufferTest, ALocalFileNeverBuffers) {
    TempDir dir;
    WavOptions o;
    o.rate = 48000;
    GraphPlayer graph;
    PlayRequest request;
    request.path = Utf8ToWide(dir.Write("a.wav", MakeWavWithFrames(o, 4800)));
    ASSERT_TRUE(graph.Open(request));
    graph.Renderer()->SetBuffering();  // even a stale flag is cleared
    graph.CheckPrebuffer(1000);
    EXPECT_FALSE(graph.Renderer()->IsBuffering());
    EXPECT_EQ(0, graph.GetBufferingPercent());
    graph.Close();
    graph.CheckPrebuffer(2000);  // no renderer: nothing to do
    EXPECT_EQ(0, graph.GetBufferingPercent());
}

std::vector<float> Level(float v) { return std::vector<float>(3840, v); }

TEST(VisualHistoryTest, SlotsByTimeAndThePeak) {
    VisualHistory history;
    EXPECT_EQ(-1, history.FindCurrentSlot(0.0));
    EXPECT_EQ(0.0f, history.Peak(0.0));
    // Blocks go round the slots; a block rendered again reuses the slot of its time.
    std::vector<float> a = Level(0.25f);
    a[100] = -0.75f;
    history.Store(a.data(), a.size(), 1.00);
    history.Store(Level(0.5f).data(), 3840, 1.04);
    EXPECT_EQ(1, history.FindCurrentSlot(1.00));
    // The first slot whose time lies in [t - 0.04, t + 0.04).
    EXPECT_EQ(1, history.FindCurrentSlot(1.04));
    EXPECT_EQ(2, history.FindCurrentSlot(1.05));
    EXPECT_EQ(2, history.FindCurrentSlot(1.08));
    EXPECT_EQ(-1, history.FindCurrentSlot(0.96));
    EXPECT_FLOAT_EQ(0.75f, history.Peak(1.00));
    history.Store(Level(0.125f).data(), 3840, 1.00);
    EXPECT_EQ(1, history.FindCurrentSlot(1.00));
    EXPECT_FLOAT_EQ(0.125f, history.Peak(1.01));
    // Only the first 512 floats count; shorter blocks are not kept.
    std::vector<float> late = Level(0.1f);
    late[600] = 0.9f;
    history.Store(late.data(), late.size(), 5.0);
    EXPECT_FLOAT_EQ(0.1f, history.Peak(5.0));
    history.Store(Level(0.9f).data(), 511, 9.0);
    EXPECT_EQ(-1, history.FindCurrentSlot(9.0));
    // Far from every kept time, or after a reset: nothing.
    EXPECT_EQ(0.0f, history.Peak(3.0));
    history.Reset();
    EXPECT_EQ(-1, history.FindCurrentSlot(1.0));
}

TEST(VisualHistoryTest, SixtyTwoSlotsWrap) {
    VisualHistory history;
    for (int i = 0; i < 63; ++i) history.Store(Level(static_cast<float>(i) / 100).data(), 3840, i * 0.04);
    // The 63rd block took the oldest slot over.
    EXPECT_EQ(-1, history.FindCurrentSlot(0.0));
    EXPECT_EQ(1, history.FindCurrentSlot(62 * 0.04 + 0.01));
    EXPECT_FLOAT_EQ(0.62f, history.Peak(62 * 0.04 + 0.01));
    EXPECT_FLOAT_EQ(0.61f, history.Peak(61 * 0.04 + 0.01));
    EXPECT_EQ(0, history.FindCurrentSlot(61 * 0.04 + 0.01));
}

}  // namespace
