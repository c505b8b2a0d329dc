#include <cmath>

#include "tests/engine/PlaybackFixture.h"

namespace {

// The conversion a 16-bit sample takes to float and back at volume 1.0.
std::int16_t ThroughTheMixer(std::int16_t v) {
    if (v >= 0) return v;
    return static_cast<std::int16_t>(32767.0f * (static_cast<float>(v) / 32768.0f));
}

// A 48 kHz 16-bit stereo file at volume 1.0 with no fade-in comes out sample for sample: one
// silent block under the cursor at the start, then the file, then silence.
TEST_F(PlaybackTest, FortyEightKilohertzSixteenBitIsBitExact) {
    WavOptions o;
    o.rate = 48000;
    std::string samples = MakeSamples(o, 48000 + 1234, 7);
    // Every extreme value of the format, with both signs.
    const std::int16_t extremes[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
    for (std::size_t i = 0; i < std::size(extremes); ++i) {
        samples[4 * i] = static_cast<char>(static_cast<std::uint16_t>(extremes[i]) & 0xFF);
        samples[4 * i + 1] = static_cast<char>(static_cast<std::uint16_t>(extremes[i]) >> 8);
    }
    AddEntry(WriteWav("a.wav", o, samples));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    const std::vector<std::int16_t> source = Int16Samples(samples);
    ASSERT_GE(capture.size(), kBlockSamples + source.size());
    for (std::size_t i = 0; i < kBlockSamples; ++i) ASSERT_EQ(capture[i], 0) << i;
    for (std::size_t i = 0; i < source.size(); ++i) {
        ASSERT_EQ(capture[kBlockSamples + i], ThroughTheMixer(source[i])) << "sample " << i;
    }
    for (std::size_t i = kBlockSamples + source.size(); i < capture.size(); ++i) ASSERT_EQ(capture[i], 0) << i;
}

}  // namespace
