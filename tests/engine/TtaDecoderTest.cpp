#include <gtest/gtest.h>

#include <cstring>

#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/TtaDecoder.h"
#include "tests/engine/CodecFiles.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/StreamOverBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// The TTA decoder on files that FFmpeg writes, then damaged here: frame arithmetic, a file's own
// ID3v2 tag, frames that fail their CRC with a sound and with a broken seek table, and headers
// with impossible values.

namespace {

constexpr std::uint32_t kFrames = 100000;

struct TtaFile {
    std::string bytes;
    std::string pcm;  // what went in
};

TtaFile MakeTta() {
    TempDir dir;
    TtaFile f;
    f.pcm = MakeTestPcm(kFrames, 2, 16, 2);
    WavOptions o;
    const std::string wav = dir.Write("in.wav", MakeWav(o, f.pcm));
    EXPECT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a tta '" + dir.File("a.tta") + "'"));
    f.bytes = ReadWholeFile(dir.File("a.tta"));
    return f;
}

std::string Decode(const std::string& bytes, std::uint64_t* length = nullptr) {
    auto stream = StreamOverBytes(bytes);
    StreamInfo info;
    TtaDecoder d(*stream, info);
    if (length) *length = d.GetLength();
    return d.GetLength() > 0 ? DecodeAll(d) : std::string();
}

void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Rewrites a header field and the header's CRC.
std::string WithHeaderField(std::string s, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(value >> (8 * i));
    PutU32(s, 18, tta::Crc32(reinterpret_cast<const std::uint8_t*>(s.data()), 18));
    return s;
}

TEST(TtaFrames, LengthsFollowTheRate) {
    tta::Header h;
    h.rate = 44100;
    h.dataLength = 100000;
    EXPECT_EQ(h.FrameLength(), 46080u);
    EXPECT_EQ(h.FrameCount(), 3u);
    EXPECT_EQ(h.SamplesInFrame(0), 46080u);
    EXPECT_EQ(h.SamplesInFrame(2), 7840u);
    EXPECT_EQ(h.SamplesInFrame(3), 0u);
    h.dataLength = 2 * 46080;
    EXPECT_EQ(h.FrameCount(), 2u);
    EXPECT_EQ(h.SamplesInFrame(1), 46080u);
}

TEST(TtaDecoder, SkipsItsOwnId3v2Tag) {
    const TtaFile f = MakeTta();
    // A tag of 4,096 bytes (syncsafe size 4,086 behind its 10-byte header).
    std::string tag = std::string("ID3\x03\0\0", 6) + std::string("\x00\x00\x1F\x76", 4) + std::string(4086, '\0');
    ASSERT_EQ(tag.size(), 4096u);
    auto stream = StreamOverBytes(tag + f.bytes);
    StreamInfo info;
    TtaDecoder d(*stream, info);
    ASSERT_GT(d.GetLength(), 0u);
    EXPECT_EQ(d.FrameOffset(0), 4096 + 22 + 4 * (3 + 1));
    EXPECT_TRUE(DecodeAll(d) == f.pcm);
}

TEST(TtaDecoder, AFrameThatFailsItsCrcIsSilenceWhenTheSeekTableIsSound) {
    const TtaFile f = MakeTta();
    auto stream = StreamOverBytes(f.bytes);
    StreamInfo info;
    TtaDecoder probe(*stream, info);
    ASSERT_TRUE(probe.IsSeekTableValid());
    const std::int64_t frame1 = probe.FrameOffset(1);
    const std::int64_t seekTable = 22;

    std::string damaged = f.bytes;
    damaged[static_cast<std::size_t>(frame1 + 100)] ^= 0x20;
    std::string expected = f.pcm;
    std::memset(expected.data() + 46080 * 4, 0, 46080 * 4);
    EXPECT_TRUE(Decode(damaged) == expected);

    // With a broken seek table the stream ends at the bad frame.
    damaged[static_cast<std::size_t>(seekTable + 3 * 4)] ^= 0x01;  // the CRC behind the three sizes
    EXPECT_TRUE(Decode(damaged) == f.pcm.substr(0, 46080 * 4));
}

TEST(TtaDecoder, RefusesImpossibleHeaders) {
    const TtaFile f = MakeTta();
    std::uint64_t length = 1;
    Decode(f.bytes, &length);
    EXPECT_GT(length, 0u);
    struct Field {
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    for (const Field& field : {Field{4, 3, 2},     // float
                               Field{4, 2, 2},     // encrypted
                               Field{6, 0, 2},     // no channels
                               Field{8, 4, 2},     // 4 bits
                               Field{10, 0, 4}}) { // rate 0
        Decode(WithHeaderField(f.bytes, field.at, field.value, field.bytes), &length);
        EXPECT_EQ(length, 0u) << field.at << " " << field.value;
    }
    std::string badCrc = f.bytes;
    badCrc[18] ^= 1;
    Decode(badCrc, &length);
    EXPECT_EQ(length, 0u);
    // A data length whose seek table the file cannot hold.
    Decode(WithHeaderField(f.bytes, 14, 0xFFFFFFFF, 4), &length);
    EXPECT_EQ(length, 0u);
    Decode(f.bytes.substr(0, 30), &length);
    EXPECT_EQ(length, 0u);
}

TEST(TtaDecoder, ACutFileEndsWithoutReadingPastIt) {
    const TtaFile f = MakeTta();
    const std::string cut = f.bytes.substr(0, f.bytes.size() / 2);
    const std::string pcm = Decode(cut);
    // The whole first frame, then silence for what cannot be read, never more than the length.
    EXPECT_TRUE(pcm.substr(0, 46080 * 4) == f.pcm.substr(0, 46080 * 4));
    EXPECT_LE(pcm.size(), f.pcm.size());
}

}  // namespace
