#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/engine/PlaybackFixture.h"

namespace {

std::int16_t Pcm16(float x) {
    if (x > 1.0f) x = 1.0f;
    if (x < -1.0f) x = -1.0f;
    return static_cast<std::int16_t>(32767.0f * x);
}

float From16(std::int16_t v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

std::string Bytes16(const std::vector<std::int16_t>& values) {
    std::string out;
    for (std::int16_t v : values) {
        out.push_back(static_cast<char>(static_cast<std::uint16_t>(v) & 0xFF));
        out.push_back(static_cast<char>(static_cast<std::uint16_t>(v) >> 8));
    }
    return out;
}

// A 44.1 kHz 1 kHz sine comes out at 48 kHz: still 1 kHz, within 0.1 dB, and as long as it was.
TEST_F(PlaybackTest, ResampledSineKeepsPitchLevelAndLength) {
    WavOptions o;  // 44100 Hz stereo 16-bit
    const std::uint32_t frames = 44100 * 2;
    const double amplitude = 16000;
    std::vector<std::int16_t> values;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0)));
        values.push_back(v);
        values.push_back(v);
    }
    AddEntry(WriteWav("sine.wav", o, Bytes16(values)));
    const auto tracks = SplitTracks(PlayToEnd(0), 480);
    ASSERT_EQ(tracks.size(), 1u);
    const std::vector<std::int16_t>& out = tracks[0];
    // Length: 2 s at 48000 Hz, give or take the converter's first and last samples near zero.
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 96000.0, 48.0);
    // Pitch and level over the middle second (left channel).
    double sumSquares = 0;
    int crossings = 0;
    const std::size_t from = 24000, to = 72000;
    for (std::size_t f = from; f < to; ++f) {
        const double l = out[2 * f];
        sumSquares += l * l;
        if (f > from && (out[2 * (f - 1)] < 0) != (l < 0)) ++crossings;
        EXPECT_EQ(out[2 * f], out[2 * f + 1]);
    }
    const double seconds = static_cast<double>(to - from) / 48000.0;
    EXPECT_NEAR(crossings / 2.0 / seconds, 1000.0, 2.0);
    const double level = std::sqrt(2.0 * sumSquares / static_cast<double>(to - from));
    EXPECT_LT(std::fabs(20 * std::log10(level / amplitude)), 0.1);
}

// 8-bit samples are unsigned and divide by 128 below the middle and 127 above; mono goes to both
// channels.
TEST_F(PlaybackTest, EightBitMonoTakesTheConversionAndGoesToBothChannels) {
    WavOptions o;
    o.rate = 48000;
    o.channels = 1;
    o.bits = 8;
    std::string samples;
    for (int i = 0; i < 48000; ++i) samples.push_back(static_cast<char>((i * 7) % 256));
    AddEntry(WriteWav("mono8.wav", o, samples));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    ASSERT_GE(capture.size(), kBlockSamples + 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float v = static_cast<float>(static_cast<int>(static_cast<std::uint8_t>(samples[i])) - 128);
        const std::int16_t expected = Pcm16(v < 0 ? v / 128.0f : v / 127.0f);
        ASSERT_EQ(capture[kBlockSamples + 2 * i], expected) << i;
        ASSERT_EQ(capture[kBlockSamples + 2 * i + 1], expected) << i;
    }
}

// 5.1 in FL FR C LFE BL BR: left = FL + C + BL / 2, right = FR + C + BR / 2, the LFE dropped,
// clipped only by the 16-bit conversion.
TEST_F(PlaybackTest, SixChannelsAreMixedDownToStereo) {
    WavOptions o;
    o.rate = 48000;
    o.channels = 6;
    std::vector<std::int16_t> values;
    const std::uint32_t frames = 24000;
    for (std::uint32_t f = 0; f < frames; ++f) {
        const auto k = static_cast<std::int16_t>((f * 37) % 8000 - 4000);
        const bool loud = f % 1000 == 0;  // now and then a frame that clips
        values.insert(values.end(), {k, static_cast<std::int16_t>(-k), static_cast<std::int16_t>(loud ? 30000 : k / 2),
                                     32000, static_cast<std::int16_t>(k / 3), static_cast<std::int16_t>(1000)});
    }
    AddEntry(WriteWav("surround.wav", o, Bytes16(values)));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    ASSERT_GE(capture.size(), kBlockSamples + 2 * frames);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const std::int16_t* in = &values[6 * f];
        const float left = From16(in[0]) + From16(in[2]) + 0.5f * From16(in[4]);
        const float right = From16(in[1]) + From16(in[2]) + 0.5f * From16(in[5]);
        ASSERT_EQ(capture[kBlockSamples + 2 * f], Pcm16(left)) << f;
        ASSERT_EQ(capture[kBlockSamples + 2 * f + 1], Pcm16(right)) << f;
    }
}

// A layout the mixer cannot make stereo fails to open: the entry is marked and the next one plays.
TEST_F(PlaybackTest, FourChannelFileIsRefusedAndTheNextPlays) {
    WavOptions quad;
    quad.rate = 48000;
    quad.channels = 4;
    AddEntry(WriteWav("quad.wav", quad, MakeSamples(quad, 4800)));
    AddEntry(WriteDc("dc.wav", 5000, 9600));
    const auto tracks = SplitTracks(PlayToEnd(0));
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].size(), 2u * 9600);
    EXPECT_EQ(tracks[0].front(), 5000);
    EXPECT_TRUE(list_->GetAt(0).IsFailed());
    EXPECT_FALSE(list_->GetAt(1).IsFailed());
    EXPECT_EQ(list_->GetAt(1).tags.durationMs, 200);
}

// A rate the converter cannot bring to 48 kHz (a ratio above 256: below 187.5 Hz) fails to open
// like a layout the mixer cannot take, so the list goes on instead of waiting on it; 188 Hz and a
// rate that is no multiple of 5 Hz play to their ends.
TEST_F(PlaybackTest, RatesTheConverterCannotTakeAreRefusedAndTheNextPlays) {
    const std::uint32_t rates[] = {1, 2, 186, 187, 188, 44101};
    for (const std::uint32_t rate : rates) {
        WavOptions o;
        o.rate = rate;
        AddEntry(WriteWav("at" + std::to_string(rate) + ".wav", o, MakeSamples(o, rate < 1000 ? 5 * rate : rate / 5)));
    }
    AddEntry(WriteDc("dc.wav", 5000, 9600));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(list_->GetAt(i).IsFailed()) << rates[i];
    EXPECT_FALSE(list_->GetAt(4).IsFailed());
    EXPECT_EQ(list_->GetAt(4).tags.durationMs, 5000);
    EXPECT_FALSE(list_->GetAt(5).IsFailed());
    EXPECT_NEAR(list_->GetAt(5).tags.durationMs, 200, 1);
    EXPECT_FALSE(list_->GetAt(6).IsFailed());
    // The 188 Hz track's five seconds and the last track's 9600 frames were heard.
    const std::size_t heard = static_cast<std::size_t>(
        std::count_if(capture.begin(), capture.end(), [](std::int16_t v) { return v != 0; }));
    EXPECT_GT(heard, 2u * (48000 * 4 + 9600));
}

// Two CUE entries of one file play exactly their ranges: the first, which starts at the file's
// start, sample for sample; the second, which starts in the middle of the file's sound, fades in
// over its first 500 ms like a seek, and is the file's own samples from then on.
TEST_F(PlaybackTest, CueRangesOfOneFilePlayExactlyTheirRanges) {
    WavOptions o;
    o.rate = 48000;
    std::string samples = MakeSamples(o, 72000, 3);
    // No sample is 0, so the tracks' edges are where the ranges put them.
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (samples[i] == 0 && samples[i + 1] == 0) samples[i] = 1;
    }
    const std::string path = WriteWav("album.wav", o, samples);
    AddEntry(path, 0, 500);
    AddEntry(path, 500, 1200);
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    const std::vector<std::int16_t> file = Int16Samples(samples);
    // The file's samples as the mixer's floats come out in 16 bits.
    const auto heardAs = [](std::int16_t v) { return v >= 0 ? v : Pcm16(From16(v)); };
    const std::size_t firstFrames = 24000, secondFrames = 33600;
    const auto first = std::find_if(capture.begin(), capture.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_NE(first, capture.end());
    const auto start1 = static_cast<std::size_t>(first - capture.begin());
    ASSERT_GE(capture.size(), start1 + 2 * firstFrames);
    for (std::size_t i = 0; i < 2 * firstFrames; ++i) ASSERT_EQ(capture[start1 + i], heardAs(file[i])) << i;
    // The second track ends where its range ends: its last sample is the capture's last sound.
    std::size_t end2 = capture.size();
    while (end2 > 0 && capture[end2 - 1] == 0) --end2;
    ASSERT_GE(end2, start1 + 2 * (firstFrames + secondFrames));
    const std::size_t start2 = end2 - 2 * secondFrames;
    for (std::size_t i = start1 + 2 * firstFrames; i < start2; ++i) ASSERT_EQ(capture[i], 0) << i;
    const std::vector<std::int16_t> range2(file.begin() + 2 * firstFrames,
                                           file.begin() + 2 * (firstFrames + secondFrames));
    const std::vector<std::int16_t> faded = FadedIn(range2);
    for (std::size_t i = 0; i < range2.size(); ++i) {
        if (i < 48000) {
            ASSERT_NEAR(capture[start2 + i], faded[i], 1) << i;
        } else {
            ASSERT_EQ(capture[start2 + i], heardAs(range2[i])) << i;
        }
    }
    EXPECT_EQ(list_->GetAt(1).tags.durationMs, 700);
}

}  // namespace
