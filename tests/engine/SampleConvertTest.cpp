#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/mixer/Resampler.h"
#include "engine/mixer/SampleConvert.h"
#include "engine/pcm/PcmRing.h"

namespace {

float ToFloat(std::int32_t bits, std::vector<std::uint8_t> bytes) {
    float f = 0;
    EXPECT_TRUE(ConvertSampleBits(-32, bits, bytes.data(), reinterpret_cast<std::uint8_t*>(&f), 1));
    return f;
}

std::vector<std::uint8_t> FromFloat(std::int32_t bits, float x) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bits / 8));
    EXPECT_TRUE(FloatToPcm(bits, 1, &x, out.data()));
    return out;
}

std::vector<std::uint8_t> Widen(std::int32_t to, std::int32_t from, std::vector<std::uint8_t> in) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(to / 8));
    EXPECT_TRUE(ConvertSampleBits(to, from, in.data(), out.data(), 1));
    return out;
}

using Bytes = std::vector<std::uint8_t>;

TEST(SampleConvert, IntegerToFloatDividesEachSideByItsOwnRange) {
    EXPECT_EQ(ToFloat(16, {0x00, 0x80}), -1.0f);
    EXPECT_EQ(ToFloat(16, {0xFF, 0x7F}), 1.0f);
    EXPECT_EQ(ToFloat(16, {0x00, 0x00}), 0.0f);
    EXPECT_EQ(ToFloat(8, {0}), -1.0f);
    EXPECT_EQ(ToFloat(8, {255}), 1.0f);
    EXPECT_EQ(ToFloat(8, {128}), 0.0f);
    EXPECT_EQ(ToFloat(24, {0x00, 0x00, 0x80}), -1.0f);
    EXPECT_EQ(ToFloat(24, {0xFF, 0xFF, 0x7F}), 1.0f);
    EXPECT_EQ(ToFloat(32, {0x00, 0x00, 0x00, 0x80}), -1.0f);
}

TEST(SampleConvert, FloatToPcmClipsAndTruncatesTowardZero) {
    EXPECT_EQ(FromFloat(16, 1.0f), (Bytes{0xFF, 0x7F}));
    EXPECT_EQ(FromFloat(16, 1.5f), (Bytes{0xFF, 0x7F}));
    EXPECT_EQ(FromFloat(16, -1.0f), (Bytes{0x01, 0x80}));  // -32767
    EXPECT_EQ(FromFloat(16, -0.00002f), (Bytes{0x00, 0x00}));
    EXPECT_EQ(FromFloat(16, std::numeric_limits<float>::quiet_NaN()), (Bytes{0x00, 0x00}));
    EXPECT_EQ(FromFloat(32, 1.0f), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(FromFloat(32, -1.0f), (Bytes{0x01, 0x00, 0x00, 0x80}));
    EXPECT_EQ(FromFloat(24, 1.0f), (Bytes{0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(FromFloat(8, 1.0f), (Bytes{255}));
    EXPECT_EQ(FromFloat(8, -1.0f), (Bytes{1}));
}

// What a 16-bit file played at volume 1.0 comes out as: the value itself when it is not negative,
// -32767 for -32768, and negative values as the single-precision product gives them.
TEST(SampleConvert, SixteenBitRoundTripIsExactForNonNegativeValues) {
    for (int v = -32768; v <= 32767; ++v) {
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        const float f = ToFloat(16, {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8)});
        const Bytes out = FromFloat(16, f);
        const int back = static_cast<std::int16_t>(static_cast<std::uint16_t>(out[0] | (out[1] << 8)));
        const int expected = v >= 0 ? v : static_cast<int>(32767.0f * (static_cast<float>(v) / 32768.0f));
        ASSERT_EQ(back, expected) << v;
    }
}

// Whole spans (converted several samples at a time) follow the one-sample rules exactly, at every
// length and offset: every 16-bit value to float, and floats of every kind (NaN, infinities,
// signed zeros, the clip edges, values between) to 16 bits, also with a gain on the way.
TEST(SampleConvert, SpansFollowTheSampleRulesExactly) {
    std::vector<std::uint8_t> words(65536 * 2);
    for (int v = -32768; v <= 32767; ++v) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        words[2 * static_cast<std::size_t>(v + 32768)] = static_cast<std::uint8_t>(u);
        words[2 * static_cast<std::size_t>(v + 32768) + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    std::vector<float> floats(65536 + 16);
    for (const std::uint32_t offset : {0u, 1u, 3u}) {
        const std::uint32_t count = 65536 - offset - (offset == 1 ? 5 : 0);
        ASSERT_TRUE(ConvertSampleBits(-32, 16, words.data() + 2 * offset,
                                      reinterpret_cast<std::uint8_t*>(floats.data()), count));
        for (std::uint32_t i = 0; i < count; ++i) {
            const float v = static_cast<float>(static_cast<int>(i + offset) - 32768);
            const float expected = v < 0 ? v / 32768.0f : v / 32767.0f;
            ASSERT_EQ(std::memcmp(&floats[i], &expected, 4), 0) << i + offset;
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> in = {nan,
                             -nan,
                             inf,
                             -inf,
                             0.0f,
                             -0.0f,
                             1.0f,
                             -1.0f,
                             std::nextafter(1.0f, 2.0f),
                             std::nextafter(-1.0f, -2.0f),
                             std::nextafter(1.0f, 0.0f),
                             1e-30f,
                             -1e-30f,
                             0.5f / 32767.0f};
    for (int k = 0; k < 200000; ++k)
        in.push_back(static_cast<float>(k - 100000) / 66666.0f + 1e-7f * static_cast<float>(k % 13));
    std::vector<std::uint8_t> out(in.size() * 2);
    // The block's gain in the conversion equals a multiply before it: 1 (none), silence, a cut, a
    // boost that drives values into the clip.
    for (const float gain : {1.0f, 0.0f, 0.3f, 1.7f}) {
        for (const std::size_t offset : {std::size_t{0}, std::size_t{5}}) {
            const auto count = static_cast<std::uint32_t>(in.size() - offset - 3);
            if (gain == 1.0f) {
                ASSERT_TRUE(FloatToPcm(16, count, in.data() + offset, out.data()));
            } else {
                ASSERT_TRUE(FloatToPcm(16, count, in.data() + offset, gain, out.data()));
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                float x = in[i + offset] * gain;
                if (x != x) x = 0.0f;
                x = std::clamp(x, -1.0f, 1.0f);
                const auto expected = static_cast<std::int16_t>(32767.0f * x);
                const auto got =
                    static_cast<std::int16_t>(static_cast<std::uint16_t>(out[2 * i] | (out[2 * i + 1] << 8)));
                ASSERT_EQ(got, expected) << i + offset << " " << in[i + offset] << " x" << gain;
            }
        }
    }
}

TEST(SampleConvert, IntegerWidthsMoveTheTopBytes) {
    EXPECT_EQ(Widen(24, 16, {0x34, 0x12}), (Bytes{0x00, 0x34, 0x12}));
    EXPECT_EQ(Widen(32, 16, {0x34, 0x12}), (Bytes{0x00, 0x00, 0x34, 0x12}));
    EXPECT_EQ(Widen(16, 24, {0x56, 0x34, 0x12}), (Bytes{0x34, 0x12}));
    EXPECT_EQ(Widen(16, 8, {0x00}), (Bytes{0x00, 0x80}));
    EXPECT_EQ(Widen(8, 16, {0xAA, 0x7F}), (Bytes{0xFF}));
    EXPECT_EQ(Widen(24, 32, {0x78, 0x56, 0x34, 0x12}), (Bytes{0x56, 0x34, 0x12}));
    // A 64-bit float source has no conversion.
    std::uint8_t in[8] = {}, out[8] = {};
    EXPECT_FALSE(ConvertSampleBits(16, -64, in, out, 1));
}

TEST(SampleConvert, ChannelsToStereo) {
    const PcmFormat stereo{48000, 2, -32};
    const float mono[3] = {0.1f, -0.2f, 0.3f};
    float out[12] = {};
    ASSERT_EQ(ConvertChannelsToStereo(stereo, {48000, 1, -32}, reinterpret_cast<const std::uint8_t*>(mono),
                                      reinterpret_cast<std::uint8_t*>(out), sizeof mono),
              24u);
    EXPECT_EQ(out[2], -0.2f);
    EXPECT_EQ(out[3], -0.2f);
    // FL FR C LFE BL BR: no scaling, no clipping, the LFE dropped.
    const float surround[6] = {0.5f, 0.25f, 0.5f, 0.9f, 0.5f, -1.0f};
    ASSERT_EQ(ConvertChannelsToStereo(stereo, {48000, 6, -32}, reinterpret_cast<const std::uint8_t*>(surround),
                                      reinterpret_cast<std::uint8_t*>(out), sizeof surround),
              8u);
    EXPECT_EQ(out[0], 1.25f);
    EXPECT_EQ(out[1], 0.25f);
    EXPECT_EQ(ConvertChannelsToStereo(stereo, {48000, 4, -32}, reinterpret_cast<const std::uint8_t*>(surround),
                                      reinterpret_cast<std::uint8_t*>(out), 16),
              0u);
}

// 200 ms of output from a 44100 Hz stereo 16-bit source needs 35280 source bytes.
TEST(ConvertingRead, SizesTheSourceByTheByteRates) {
    PcmRing ring;
    ASSERT_TRUE(ring.Configure({44100, 2, 16}));
    std::vector<std::uint8_t> second(176400, 0);
    ring.Write(second.data(), 40000);
    EXPECT_EQ(ring.AvailableConverted({48000, 2, -32}, 76800), 76800u);
    ring.Reset();
    ring.Write(second.data(), 17640);  // 100 ms
    EXPECT_EQ(ring.AvailableConverted({48000, 2, -32}, 76800), 38400u);
    // Rate conversion into an integer width cannot be made, and takes nothing.
    std::vector<std::uint8_t> out(76800);
    EXPECT_EQ(ring.ReadConverted({48000, 2, 16}, out.data(), 19200), 0u);
    EXPECT_EQ(ring.GetFill(), 17640u);
}

// The resampler keeps what it did not use, and at the end of the input gives out everything, so
// the length comes out right.
TEST(ConvertingRead, ResampledLengthFollowsTheRatio) {
    PcmRing ring;
    ASSERT_TRUE(ring.Configure({22050, 1, 8}));
    ring.Reset();
    const std::uint32_t frames = 22050 * 3;  // three seconds, in pieces of one
    std::vector<std::uint8_t> tone(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        tone[i] = static_cast<std::uint8_t>(128 + std::lround(100 * std::sin(2 * std::numbers::pi * 440 * i / 22050.0)));
    }
    std::vector<std::uint8_t> out(76800);
    std::uint64_t produced = 0;
    std::uint32_t fed = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        if (fed < frames) fed += ring.Write(tone.data() + fed, frames - fed);
        if (fed == frames) ring.MarkEndOfInput();
        std::uint32_t c = ring.AvailableConverted({48000, 2, -32}, 76800);
        if (c == 0 && ring.HasConversionTail()) c = 76800;
        if (c == 0) {
            if (fed == frames) break;
            continue;
        }
        produced += ring.ReadConverted({48000, 2, -32}, out.data(), c);
    }
    const double expectedFrames = frames * 48000.0 / 22050.0;
    EXPECT_NEAR(static_cast<double>(produced / 8), expectedFrames, 2.0);
    EXPECT_FALSE(ring.HasConversionTail());
}

// However the last piece of a track arrives (the converter may leave its last input frame unused),
// the tail after the end of the input ends within a few reads and the length follows the ratio.
// A short track can be in the ring whole, its end marked, before the mixer converts any of it:
// the converter's first calls then take input without giving output yet, which is no end.
TEST(ConvertingRead, TheTailEndsWhateverTheLastPiece) {
    for (const std::uint32_t first : {0u, 44100u})
    for (const std::uint32_t last : {1u, 2u, 3u, 7u, 100u, 6615u, 44100u}) {
        SCOPED_TRACE(first);
        PcmRing ring;
        ASSERT_TRUE(ring.Configure({44100, 2, 16}));
        ring.Reset();
        std::vector<std::uint8_t> audio((first + last) * 4u);
        for (std::size_t i = 0; i < audio.size() / 2; ++i) {
            const auto v = static_cast<std::int16_t>(
                std::lround(8000 * std::sin(2 * std::numbers::pi * 440 * (i / 2) / 44100.0)));
            audio[2 * i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF);
            audio[2 * i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
        }
        std::vector<std::uint8_t> out(76800);
        std::uint64_t produced = 0;
        std::uint32_t fed = 0;
        // The first second in whole chunks, as the mixer takes them before the end.
        fed += ring.Write(audio.data(), first * 4);
        for (std::uint32_t c; (c = ring.AvailableConverted({48000, 2, -32}, 76800)) == 76800;) {
            produced += ring.ReadConverted({48000, 2, -32}, out.data(), c);
        }
        fed += ring.Write(audio.data() + fed, static_cast<std::uint32_t>(audio.size()) - fed);
        ASSERT_EQ(fed, audio.size());
        ring.MarkEndOfInput();
        int reads = 0;
        for (; reads < 20; ++reads) {
            std::uint32_t c = ring.AvailableConverted({48000, 2, -32}, 76800);
            if (c == 0 && ring.HasConversionTail()) c = 76800;
            if (c == 0) break;
            produced += ring.ReadConverted({48000, 2, -32}, out.data(), c);
        }
        EXPECT_LT(reads, 20) << last;
        EXPECT_FALSE(ring.HasConversionTail()) << last;
        EXPECT_NEAR(static_cast<double>(produced / 8), (first + last) * 48000.0 / 44100.0, 2.0) << last;
    }
}

}  // namespace
