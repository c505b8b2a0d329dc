#include "engine/decoders/pure/PureFormat.h"
#include "tests/engine/G719Fixtures.h"
#include "tests/engine/PlaybackFixture.h"
#include "tests/support/PureWriter.h"
#include "tests/support/ToolRun.h"

namespace {

constexpr std::size_t kFrames = 150;

// A PURE stream of two reference vectors (a at 48 kbit/s left, b right) in the test's folder.
std::string WritePure(TempDir& dir, const std::string& name) {
    const std::string left = ChannelFrames(G719Fixture("a-48.frames"), 48, 0, kFrames);
    const std::string right = ChannelFrames(G719Fixture("b-48.frames"), 48, 0, kFrames);
    return dir.Write(name, MakePureStream(48, left, right));
}

// The capture's channels from its first block after the silent one under the cursor, each
// against its own vector's reference decode.
void ExpectBothVectors(const std::vector<std::int16_t>& capture, std::size_t from) {
    ASSERT_GE(capture.size(), from + 2 * kFrames * pure::kFrameSamples);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 0; i < kFrames * pure::kFrameSamples; ++i) {
        left.push_back(capture[from + 2 * i]);
        right.push_back(capture[from + 2 * i + 1]);
    }
    EXPECT_GE(SnrDb(left, Samples16(G719Fixture("a-48.dec"))), 40.0);
    EXPECT_GE(SnrDb(right, Samples16(G719Fixture("b-48.dec"))), 40.0);
}

// A .pure file plays through the player into the virtual output: after the silent block under
// the cursor, each channel is its own vector.
TEST_F(PlaybackTest, APureStreamPlaysBothChannels) {
    AddEntry(WritePure(dir_, "two.pure"));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    for (std::size_t i = 0; i < kBlockSamples; ++i) ASSERT_EQ(capture[i], 0) << i;
    ExpectBothVectors(capture, kBlockSamples);
}

// kelvaro-probe play takes a PURE file by its magic whatever its name.
TEST(ProbePlayPure, APureFileNamedMp3Plays) {
    TempDir dir;
    const std::string file = WritePure(dir, "two.mp3");
    const std::string capture = dir.File("heard.wav");
    const Json::Value out = RunProbeJson(dir, {"play", file, "--out", capture});
    EXPECT_TRUE(out["ended"].asBool());
    const std::vector<std::int16_t> heard = Int16Samples(ReadWholeFile(capture).substr(44));
    ExpectBothVectors(heard, 3840);  // the silent block under the cursor
}

}  // namespace
