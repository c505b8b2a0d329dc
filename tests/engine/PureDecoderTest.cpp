#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/text/Crc8.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/PureDecoder.h"
#include "engine/decoders/StreamInfo.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/StreamOverBytes.h"

// The PURE container with a test channel codec: its frames carry a frame number, which the codec
// turns into samples, so every delivered sample tells which frame it came from and whether the
// frame was concealed.

namespace {

// Sample i of a good frame n is n * 5 + 3 * i (right channel: negated); a bad frame repeats the
// last good one at half level, as a concealing codec does.
class TestCodec final : public PureChannelCodec {
public:
    std::uint32_t Init(std::uint32_t q) override {
        std::memset(last_, 0, sizeof last_);
        return pure::IsAllowedRate(q) ? 20 * q : 0;
    }
    void DecodeFrame(const std::uint8_t* packed, std::int16_t* out, bool good) override {
        if (good) {
            const int n = packed[0] | (packed[1] << 8);
            const int sign = packed[2] ? -1 : 1;
            for (int i = 0; i < kFrameSamples; ++i) last_[i] = static_cast<std::int16_t>(sign * (n * 5 + 3 * i));
        } else {
            for (int i = 0; i < kFrameSamples; ++i) last_[i] = static_cast<std::int16_t>(last_[i] / 2);
        }
        std::memcpy(out, last_, sizeof last_);
    }

private:
    std::int16_t last_[kFrameSamples] = {};
};

std::unique_ptr<PureChannelCodec> MakeTestCodec() { return std::make_unique<TestCodec>(); }

std::int16_t Expected(int frame, int i, bool right) {
    return static_cast<std::int16_t>((right ? -1 : 1) * (frame * 5 + 3 * i));
}

// A stream of `frames` frames at rate q whose PCM is `totalPcm` bytes.
std::string MakePure(std::uint8_t q, std::uint32_t frames, std::uint32_t totalPcm) {
    std::string s = "PURE";
    s += static_cast<char>(pure::kVersion);
    s += static_cast<char>(q);
    for (const std::uint32_t v : {frames, totalPcm})
        for (int b = 0; b < 4; ++b) s += static_cast<char>(v >> (8 * b));
    s += std::string(2, '\0');
    const std::uint32_t half = pure::PayloadBytes(q) / 2;
    for (std::uint32_t n = 0; n < frames; ++n) {
        std::vector<std::uint8_t> payload(pure::PayloadBytes(q));
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + n);
        for (const std::uint32_t at : {0u, half}) {
            payload[at] = static_cast<std::uint8_t>(n);
            payload[at + 1] = static_cast<std::uint8_t>(n >> 8);
            payload[at + 2] = at == 0 ? 0 : 1;
        }
        const std::uint8_t a = Crc8(payload.data(), payload.size());
        const auto v = static_cast<std::uint16_t>(0x1234 + n * 977);
        pure::Descramble(payload.data(), payload.size(), v);  // scrambling is the same operation
        const auto c = static_cast<std::uint8_t>((v & 0xFF) ^ a ^ q);
        s += static_cast<char>(a);
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
        s += static_cast<char>(c);
        s.append(reinterpret_cast<const char*>(payload.data()), payload.size());
    }
    return s;
}

// Frame number of each whole delivered frame (-1 for one that matches no good frame).
std::vector<int> FramesOf(const std::string& pcm) {
    std::vector<int> out;
    for (std::size_t at = 0; at + pure::kFramePcmBytes <= pcm.size(); at += pure::kFramePcmBytes) {
        std::int16_t first = 0, second = 0;
        std::memcpy(&first, pcm.data() + at, 2);
        std::memcpy(&second, pcm.data() + at + 4, 2);
        out.push_back(second - first == 3 && first % 5 == 0 ? first / 5 : -1);
    }
    return out;
}

std::string Decode(const std::string& bytes, std::uint64_t seek = 0, std::uint64_t* length = nullptr) {
    auto stream = StreamOverBytes(bytes);
    PureDecoder d(*stream, &MakeTestCodec);
    if (length) *length = d.GetLength();
    if (seek) {
        d.MarkSeek();
        EXPECT_EQ(d.SeekChecked(seek), Decoder::kOk);
    }
    return DecodeAll(d);
}

TEST(PureDecoder, DeliversEveryFrameAndTheShortLastOne) {
    // q = 64: frames of 324 bytes; 100 frames make 32,416 bytes; 383,960 PCM bytes leave 3,800
    // for the last frame.
    const std::string file = MakePure(64, 100, 383960);
    EXPECT_EQ(file.size(), 32416u);
    std::uint64_t length = 0;
    const std::string pcm = Decode(file, 0, &length);
    EXPECT_EQ(length, 383960u);
    ASSERT_EQ(pcm.size(), 383960u);
    const std::vector<int> frames = FramesOf(pcm);
    ASSERT_EQ(frames.size(), 99u);
    for (int n = 0; n < 99; ++n) EXPECT_EQ(frames[n], n);
    std::int16_t right = 0;
    std::memcpy(&right, pcm.data() + 99 * 3840 + 2, 2);
    EXPECT_EQ(right, Expected(99, 0, true));
}

TEST(PureDecoder, SeeksToTheByte) {
    const std::string file = MakePure(64, 100, 383960);
    const std::string whole = Decode(file);
    // Byte 10,000 lies in frame 2, 2,320 bytes in.
    const std::string rest = Decode(file, 10000);
    EXPECT_TRUE(rest == whole.substr(10000));
    std::int16_t first = 0;
    std::memcpy(&first, rest.data(), 2);
    EXPECT_EQ(first, Expected(2, 2320 / 4, false));
}

TEST(PureDecoder, ConcealsAFrameThatFailsItsCheck) {
    std::string file = MakePure(64, 10, 10 * 3840);
    file[16 + 5 * 324 + 4 + 100] ^= 0x04;  // one payload bit of frame 5
    const std::string pcm = Decode(file);
    const std::vector<int> frames = FramesOf(pcm);
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames[4], 4);
    EXPECT_EQ(frames[5], -1);
    std::int16_t concealed = 0;
    std::memcpy(&concealed, pcm.data() + 5 * 3840 + 8, 2);
    EXPECT_EQ(concealed, Expected(4, 2, false) / 2);
    EXPECT_EQ(frames[6], 6);
}

TEST(PureDecoder, WalksOverLostAndBrokenSyncBytes) {
    {
        // A flipped sync byte: frame 5 is passed over and frame 6 follows frame 4.
        std::string file = MakePure(64, 10, 10 * 3840);
        file[16 + 5 * 324 + 3] ^= 0x01;
        const std::vector<int> frames = FramesOf(Decode(file));
        ASSERT_GE(frames.size(), 6u);
        EXPECT_EQ(frames[4], 4);
        EXPECT_EQ(frames[5], 6);
    }
    {
        // A byte lost inside frame 5: frame 5 fails its check, frame 6 is found one byte early.
        std::string file = MakePure(64, 10, 10 * 3840);
        file.erase(16 + 5 * 324 + 50, 1);
        const std::vector<int> frames = FramesOf(Decode(file));
        ASSERT_GE(frames.size(), 7u);
        EXPECT_EQ(frames[5], -1);
        EXPECT_EQ(frames[6], 6);
    }
    {
        // A byte inserted before frame 3.
        std::string file = MakePure(64, 10, 10 * 3840);
        file.insert(16 + 3 * 324, 1, '\x55');
        const std::vector<int> frames = FramesOf(Decode(file));
        ASSERT_GE(frames.size(), 4u);
        EXPECT_EQ(frames[3], 3);
    }
}

TEST(PureDecoder, RefusesOtherVersionsAndRates) {
    std::uint64_t length = 1;
    std::string file = MakePure(64, 4, 4 * 3840);
    Decode(file, 0, &length);
    EXPECT_GT(length, 0u);
    std::string version = file;
    version[4] = 15;
    Decode(version, 0, &length);
    EXPECT_EQ(length, 0u);
    for (const std::uint8_t q : {0, 30, 33, 90, 100, 136, 255}) {
        std::string rate = file;
        rate[5] = static_cast<char>(q);
        Decode(rate, 0, &length);
        EXPECT_EQ(length, 0u) << int(q);
    }
}

// A file named .mp3 whose payload starts with "PURE" is typed PURE by the factory; without the
// frame codec in the program there is no own decoder for it yet.
TEST(PureDecoder, TheFactoryTypesItByItsMagic) {
    auto stream = StreamOverBytes(MakePure(64, 4, 4 * 3840));
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    EXPECT_FALSE(CreateDecoder(stream.get(), slot, CodecTypeFromExtension(u"x.mp3")));
    EXPECT_EQ(info.codecType, CodecType::Pure);
}

}  // namespace
