#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/PureDecoder.h"
#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/pure/G719ChannelDecoder.h"
#include "tests/support/G719Fixtures.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/PureWriter.h"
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
            for (int i = 0; i < kFrameSamples; ++i)
                last_[i] = static_cast<std::int16_t>(sign * (n * 5 + 3 * i));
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
    const std::uint32_t half = pure::PayloadBytes(q) / 2;
    std::string left, right;
    for (std::uint32_t n = 0; n < frames; ++n) {
        for (std::string* side : {&left, &right}) {
            const std::uint32_t at = side == &left ? 0 : half;
            std::string bytes(half, '\0');
            for (std::uint32_t i = 0; i < half; ++i) bytes[i] = static_cast<char>((at + i) * 7 + n);
            bytes[0] = static_cast<char>(n);
            bytes[1] = static_cast<char>(n >> 8);
            bytes[2] = side == &left ? 0 : 1;
            *side += bytes;
        }
    }
    return MakePureStream(q, left, right, totalPcm);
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

// A file named .mp3 whose payload starts with "PURE" is typed PURE by the factory and gets the
// PURE decoder with the program's own frame codec.
TEST(PureDecoder, TheFactoryTypesItByItsMagic) {
    auto stream = StreamOverBytes(MakePure(64, 4, 4 * 3840));
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    ASSERT_TRUE(CreateDecoder(stream.get(), slot, CodecTypeFromExtension(u"x.mp3")));
    EXPECT_EQ(info.codecType, CodecType::Pure);
    ASSERT_TRUE(slot.decoder);
    EXPECT_EQ(slot.decoder->GetLength(), 4u * 3840);
}

// With the program's codec every rate of the format opens (the frames here are noise to it).
TEST(PureDecoder, TheProgramsCodecOpensEveryRate) {
    for (std::uint8_t q = 32; q <= 128; q = static_cast<std::uint8_t>(q + (q < 88 ? 4 : 8))) {
        auto stream = StreamOverBytes(MakePure(q, 3, 3 * 3840));
        StreamInfo info;
        PureDecoder d(*stream, info);
        EXPECT_EQ(d.GetLength(), 3u * 3840) << int(q);
        EXPECT_EQ(DecodeAll(d).size(), 3u * 3840) << int(q);
    }
}

// Two channels of the reference vectors in one stream (a at 48 kbit/s left, b right): each comes
// out as the channel codec decodes it alone, within 40 dB of the reference decoder's output.
class PureStreamOfVectors : public ::testing::Test {
protected:
    static constexpr std::size_t kFrames = 150;  // b's length

    void SetUp() override {
        leftFrames_ = ChannelFrames(G719Fixture("a-48.frames"), 48, 0, kFrames);
        rightFrames_ = ChannelFrames(G719Fixture("b-48.frames"), 48, 0, kFrames);
        file_ = MakePureStream(48, leftFrames_, rightFrames_);
    }

    // One channel's frames decoded alone from frame `first` on, by a fresh channel codec.
    static std::vector<std::int16_t> Alone(const std::string& frames, std::size_t first) {
        G719ChannelCodec codec;
        codec.Init(48);
        std::vector<std::int16_t> out;
        std::int16_t samples[PureChannelCodec::kFrameSamples];
        for (std::size_t f = first; f < kFrames; ++f) {
            codec.DecodeFrame(reinterpret_cast<const std::uint8_t*>(frames.data()) + f * 120, samples, true);
            out.insert(out.end(), samples, samples + PureChannelCodec::kFrameSamples);
        }
        return out;
    }

    std::string Decode(std::uint64_t seek) {
        auto stream = StreamOverBytes(file_);
        StreamInfo info;
        PureDecoder d(*stream, info);
        if (seek) {
            d.MarkSeek();
            EXPECT_EQ(d.SeekChecked(seek), Decoder::kOk);
        }
        return DecodeAll(d);
    }

    std::string leftFrames_, rightFrames_, file_;
};

TEST_F(PureStreamOfVectors, EachChannelDecodesAsItsOwnVector) {
    const std::string pcm = Decode(0);
    ASSERT_EQ(pcm.size(), kFrames * 3840);
    const std::vector<std::int16_t> left = Samples16(pcm, 0, 2), right = Samples16(pcm, 1, 2);
    EXPECT_EQ(left, Alone(leftFrames_, 0));
    EXPECT_EQ(right, Alone(rightFrames_, 0));
    EXPECT_GE(SnrDb(left, Samples16(G719Fixture("a-48.dec"))), 40.0);
    EXPECT_GE(SnrDb(right, Samples16(G719Fixture("b-48.dec"))), 40.0);
}

// A seek resets both channel codecs: the frame it lands in decodes from silence in the overlap
// memory, as a fresh codec decodes it, and from the next frame on the stream is as unbroken.
TEST_F(PureStreamOfVectors, ASeekRestartsBothChannelsFromSilence) {
    const std::string whole = Decode(0);
    const std::string pcm = Decode(40 * 3840);
    ASSERT_EQ(pcm.size(), (kFrames - 40) * 3840);
    EXPECT_EQ(Samples16(pcm, 0, 2), Alone(leftFrames_, 40));
    EXPECT_EQ(Samples16(pcm, 1, 2), Alone(rightFrames_, 40));
    EXPECT_NE(pcm.substr(0, 3840), whole.substr(40 * 3840, 3840));
    EXPECT_TRUE(pcm.substr(3840) == whole.substr(41 * 3840));
}

}  // namespace
