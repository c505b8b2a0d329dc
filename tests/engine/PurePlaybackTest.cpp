#include <cstdlib>

#include "engine/decoders/pure/G719ChannelDecoder.h"
#include "engine/decoders/pure/PureFormat.h"
#include "tests/support/G719Fixtures.h"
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

// A list entry that starts 2 s in seeks the stream there (frame 100): both channels start from
// silence in their overlap memory, as a fresh codec decodes frame 100 on, not as the unbroken
// stream does. It starts in the middle of the stream's sound, so it fades in over 500 ms.
TEST_F(PlaybackTest, APureStreamStartingLaterDecodesFromSilence) {
    const std::string left = ChannelFrames(G719Fixture("a-48.frames"), 48, 0, kFrames);
    const std::string right = ChannelFrames(G719Fixture("b-48.frames"), 48, 0, kFrames);
    AddEntry(dir_.Write("two.pure", MakePureStream(48, left, right)), 2000);
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    // Both channels decoded from frame `first` on, interleaved.
    auto alone = [&](std::size_t first) {
        G719ChannelCodec codecs[2];
        std::vector<std::int16_t> channel[2];
        const std::string* frames[2] = {&left, &right};
        for (int c = 0; c < 2; ++c) {
            codecs[c].Init(48);
            channel[c].resize(PureChannelCodec::kFrameSamples * (kFrames - first));
            for (std::size_t f = first; f < kFrames; ++f)
                codecs[c].DecodeFrame(reinterpret_cast<const std::uint8_t*>(frames[c]->data()) + f * 120,
                                      channel[c].data() + (f - first) * PureChannelCodec::kFrameSamples,
                                      true);
        }
        std::vector<std::int16_t> both;
        for (std::size_t i = 0; i < channel[0].size(); ++i) {
            both.push_back(channel[0][i]);
            both.push_back(channel[1][i]);
        }
        return both;
    };
    // What the output makes of each as it fades in.
    const std::vector<std::int16_t> fromSilence = FadedIn(alone(100));
    const std::vector<std::int16_t> whole = alone(0);
    const std::vector<std::int16_t> unbroken = FadedIn(
        std::vector<std::int16_t>(whole.begin() + 2 * 100 * PureChannelCodec::kFrameSamples, whole.end()));
    ASSERT_GE(capture.size(), kBlockSamples + fromSilence.size());
    int differs = 0;
    for (std::size_t i = 0; i < fromSilence.size(); ++i) {
        const int heard = capture[kBlockSamples + i];
        ASSERT_NEAR(heard, fromSilence[i], 2) << "sample " << i;
        if (i < 2 * PureChannelCodec::kFrameSamples && std::abs(heard - unbroken[i]) > 2) ++differs;
    }
    EXPECT_GT(differs, 100) << "the first frame is not the unbroken stream's";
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
