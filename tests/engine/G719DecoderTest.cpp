#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/decoders/pure/G719BitReader.h"
#include "engine/decoders/pure/G719ChannelDecoder.h"
#include "engine/decoders/pure/G719Transform.h"
#include "tests/support/Fixtures.h"
#include "tests/support/G719Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

// The PURE channel codec (G.719) against the standard's reference decoder, and its embedding:
// rates, concealment, reset, damaged frames.

namespace {

using Frame = std::vector<std::int16_t>;

// Decodes the frames of a fixture with one decoder; `bad` marks frames to conceal.
std::vector<Frame> DecodeFrames(const std::string& frames, std::uint32_t q, const std::string& bad = "") {
    g719::ChannelDecoderState state;
    const int bits = g719::InitChannelDecoder(q, state);
    std::vector<Frame> out;
    for (std::size_t f = 0; (f + 1) * (bits / 8) <= frames.size(); ++f) {
        Frame samples(g719::kFrameLength);
        const bool good = !(f < bad.size() && bad[f] == '1');
        g719::DecodeChannelFrame(reinterpret_cast<const std::uint8_t*>(frames.data()) + f * (bits / 8), state,
                                 samples.data(), good);
        out.push_back(samples);
    }
    return out;
}

// Every vector of the fixtures through `kelvaro-probe pure-frames`, against the reference
// decoder's output: at least 40 dB, the vector with three bad frames included.
TEST(G719Decoder, MatchesTheReferenceDecoderOnEveryVector) {
    struct Vector {
        const char* name;
        const char* kbps;
        bool masked;
    };
    const Vector vectors[] = {{"a-32", "32", false},   {"a-48", "48", false}, {"a-64", "64", false},
                              {"a-128", "128", false}, {"b-48", "48", false}, {"a-48-bad", "48", true}};
    TempDir dir;
    for (const Vector& v : vectors) {
        const std::string base = FixturePath(std::string("g719/") + v.name);
        const std::string out = dir.File(std::string(v.name) + ".pcm");
        std::vector<std::string> args = {"pure-frames", v.kbps, base + ".frames", out};
        if (v.masked) {
            args.push_back("--bad");
            args.push_back(base + ".mask");
        }
        const Json::Value report = RunProbeJson(dir, args);
        const std::string reference = G719Fixture(std::string(v.name) + ".dec");
        const std::string decoded = ReadWholeFile(out);
        EXPECT_EQ(decoded.size(), reference.size()) << v.name;
        EXPECT_EQ(report["frames"].asUInt64() * 1920, reference.size()) << v.name;
        EXPECT_EQ(report["bad_frames"].asUInt64(), v.masked ? 3u : 0u) << v.name;
        const double snr = SnrDb(Samples16(decoded), Samples16(reference));
        EXPECT_GE(snr, 40.0) << v.name;
        std::cout << v.name << ": " << snr << " dB\n";
    }
}

TEST(G719Decoder, KnowsTheTwentyRatesAndNoOther) {
    int known = 0;
    for (std::uint32_t q = 0; q < 300; ++q) {
        g719::ChannelDecoderState state;
        const int bits = g719::InitChannelDecoder(q, state);
        const bool listed = (q >= 32 && q <= 88 && q % 4 == 0) || (q >= 96 && q <= 128 && q % 8 == 0);
        EXPECT_EQ(bits, listed ? static_cast<int>(20 * q) : 0) << q;
        EXPECT_EQ(G719ChannelCodec().Init(q), static_cast<std::uint32_t>(bits)) << q;
        known += listed;
        if (!listed) {
            // A decoder without a rate writes nothing.
            std::vector<std::uint8_t> frame(320, 0xA5);
            Frame out(g719::kFrameLength, 1234);
            g719::DecodeChannelFrame(frame.data(), state, out.data(), true);
            EXPECT_EQ(out, Frame(g719::kFrameLength, 1234)) << q;
        }
    }
    EXPECT_EQ(known, 20);
}

TEST(G719Decoder, AFreshDecoderGivesSilenceForBadFrames) {
    const std::string frames = G719Fixture("a-48.frames");
    for (const Frame& f : DecodeFrames(frames.substr(0, 3 * 120), 48, "111"))
        EXPECT_EQ(f, Frame(g719::kFrameLength, 0));
}

// A good frame, then three bad ones: the good frame's coefficients at 1, 1/2 and 1/4. The output
// of a frame is the first half of its windowed transform plus the second half of the previous
// one's, and the transform is linear; so with A and B the halves of the good frame's transform
// (a fresh decoder gives A, then A + B), the bad frames give A + B, A/2 + B and A/4 + B/2.
TEST(G719Decoder, BadFramesRepeatTheLastGoodSpectrumAtHalvingLevels) {
    const std::string frames = G719Fixture("a-48.frames");
    const std::string frame = frames.substr(60 * 120, 120);
    const std::vector<Frame> out = DecodeFrames(frame + frame + frame + frame, 48, "0111");
    ASSERT_EQ(out.size(), 4u);
    double level = 0;
    for (int i = 0; i < g719::kFrameLength; ++i) {
        const double a = out[0][i], b = out[1][i] - a;
        level = std::max(level, std::abs(a));
        // Each output is truncated toward zero, so each of A and B is off by up to one step.
        EXPECT_NEAR(out[2][i], a / 2 + b, 3.0) << i;
        EXPECT_NEAR(out[3][i], a / 4 + b / 2, 3.0) << i;
    }
    EXPECT_GT(level, 1000.0);  // a frame loud enough for the check to mean something
}

// After a reset (as after a seek) the overlap memory is silence: the next frame decodes as in a
// fresh decoder, fading in through the window, and the one after it as in the unbroken stream.
TEST(G719Decoder, AResetStartsFromSilence) {
    const std::string frames = G719Fixture("a-64.frames");
    const std::vector<Frame> whole = DecodeFrames(frames, 64);
    const std::vector<Frame> fresh = DecodeFrames(frames.substr(40 * 160), 64);
    g719::ChannelDecoderState state;
    g719::InitChannelDecoder(64, state);
    Frame out(g719::kFrameLength);
    for (int f = 0; f < 40; ++f)
        g719::DecodeChannelFrame(reinterpret_cast<const std::uint8_t*>(frames.data()) + f * 160, state,
                                 out.data(), true);
    ASSERT_EQ(g719::InitChannelDecoder(64, state), 1280);
    for (int f = 40; f < 42; ++f) {
        g719::DecodeChannelFrame(reinterpret_cast<const std::uint8_t*>(frames.data()) + f * 160, state,
                                 out.data(), true);
        EXPECT_EQ(out, fresh[f - 40]) << f;
    }
    EXPECT_NE(fresh[0], whole[40]);
    EXPECT_EQ(fresh[1], whole[41]);
    EXPECT_LT(std::abs(fresh[0][0]), 40);  // the window starts near 0
}

// Damaged frames at every rate (all zeros, all ones, noise) decode without reading outside the
// frame, and one good frame later the decoder is back in step.
TEST(G719Decoder, RecoversFromDamagedFrames) {
    const std::string good = G719Fixture("a-48.frames");
    const std::vector<Frame> reference = DecodeFrames(good, 48);
    std::uint32_t seed = 1;
    for (std::uint32_t q = 32; q <= 128; q += q < 88 ? 4 : 8) {
        g719::ChannelDecoderState state;
        const int bytes = g719::InitChannelDecoder(q, state) / 8;
        ASSERT_GT(bytes, 0) << q;
        Frame out(g719::kFrameLength);
        for (int kind = 0; kind < 3; ++kind)
            for (int n = 0; n < 8; ++n) {
                std::vector<std::uint8_t> frame(static_cast<std::size_t>(bytes));
                for (std::uint8_t& b : frame) {
                    seed = seed * 1103515245u + 12345u;
                    b = kind == 0 ? 0 : kind == 1 ? 0xFF : static_cast<std::uint8_t>(seed >> 16);
                }
                g719::DecodeChannelFrame(frame.data(), state, out.data(), true);
            }
        if (q != 48) continue;
        for (int f = 0; f < 3; ++f) {
            g719::DecodeChannelFrame(reinterpret_cast<const std::uint8_t*>(good.data()) + f * 120, state,
                                     out.data(), true);
            if (f > 0) EXPECT_EQ(out, reference[f]) << f;
        }
    }
}

// The hand-kept tables: every prefix code is complete (its lengths fill the code space exactly)
// and each code reads back as its own symbol; the one-bit lattice codebook holds 256 different
// points of D8 (even sums), 16 of norm 4 and 240 of norm 8.
TEST(G719Tables, CodesAndCodebookAreWhole) {
    struct Book {
        const g719::HuffmanCode* codes;
        int count;
    };
    const Book books[] = {{g719::kNormCode, 32},
                          {g719::kIndexCode + g719::kIndexCodeStart[2], 4},
                          {g719::kIndexCode + g719::kIndexCodeStart[3], 8},
                          {g719::kIndexCode + g719::kIndexCodeStart[4], 16},
                          {g719::kIndexCode + g719::kIndexCodeStart[5], 32}};
    for (const Book& book : books) {
        const g719::PrefixDecoder decoder(book.codes, book.count);
        double space = 0;
        for (int symbol = 0; symbol < book.count; ++symbol) {
            const g719::HuffmanCode code = book.codes[symbol];
            space += std::ldexp(1.0, -code.length);
            std::uint8_t bytes[4] = {static_cast<std::uint8_t>(code.code << (8 - code.length)), 0xFF, 0xFF,
                                     0xFF};
            const g719::PaddedFrame frame(bytes, 32);
            g719::BitReader reader(frame);
            EXPECT_EQ(decoder.Decode(reader), symbol) << book.count;
            EXPECT_EQ(reader.Position(), code.length) << book.count << " " << symbol;
        }
        EXPECT_EQ(space, 1.0) << book.count;
    }
    const auto& v = g719::LowRateVectors().v;
    for (int i = 0; i < 256; ++i) {
        int sum = 0, norm = 0;
        for (const int x : v[i]) {
            sum += x;
            norm += x * x;
        }
        EXPECT_EQ(sum % 2, 0) << i;
        EXPECT_EQ(norm, i < 16 ? 4 : 8) << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(std::memcmp(v[i], v[j], 8), 0) << i << " " << j;
    }
}

// The transforms through the FFTs against the DCT-IV's definition.
TEST(G719Transform, DctIvMatchesItsDefinition) {
    for (const int n : {960, 240}) {
        const g719::DctIv dct(n, 1.0f);
        std::vector<float> in(n), out(n);
        std::uint32_t seed = 7;
        for (float& v : in) {
            seed = seed * 1103515245u + 12345u;
            v = static_cast<float>(static_cast<int>(seed >> 16 & 0xFFFF) - 32768);
        }
        dct.Run(in.data(), out.data());
        double worst = 0, rms = 0;
        for (int k = 0; k < n; ++k) {
            double sum = 0;
            for (int i = 0; i < n; ++i) sum += in[i] * std::cos(M_PI / n * (i + 0.5) * (k + 0.5));
            worst = std::max(worst, std::abs(sum - out[k]));
            rms += sum * sum;
        }
        rms = std::sqrt(rms / n);
        EXPECT_LT(worst, 1e-5 * rms) << n;
    }
}

}  // namespace
