#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/TtaDecoder.h"
#include "tests/engine/CodecFiles.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/StreamOverBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// The TTA decoder on files that FFmpeg writes, then damaged here: frame arithmetic, the frames of
// every depth and channel count through both kernels, a file's own ID3v2 tag, frames that fail
// their CRC with a sound and with a broken seek table, frames whose CRC holds over bytes no
// encoder wrote, and headers with impossible values.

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

// A file's frames as tta::DecodeFrame takes them (no ID3v2 tag in front).
struct Frames {
    tta::Header header;
    std::vector<std::string> frames;  // each with its CRC
};

Frames SplitFrames(const std::string& file) {
    Frames f;
    std::uint8_t head[tta::kHeaderBytes];
    std::memcpy(head, file.data(), sizeof head);
    EXPECT_EQ(tta::ParseHeader(head, f.header), tta::HeaderResult::kOk);
    const std::size_t count = f.header.FrameCount();
    std::size_t at = tta::kHeaderBytes + 4 * (count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        for (int b = 0; b < 4; ++b)
            size |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[22 + 4 * i + b])) << (8 * b);
        f.frames.push_back(file.substr(at, size));
        at += size;
    }
    return f;
}

// Decodes one frame with the kernel; empty when it fails.
std::vector<std::int32_t> DecodeOne(const tta::Header& h, const std::string& frame, std::uint32_t samples,
                                    tta::Kernel kernel) {
    std::vector<std::int32_t> out(static_cast<std::size_t>(samples) * h.channels);
    if (!tta::DecodeFrame(h, reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size(), samples,
                          out.data(), kernel)) {
        out.clear();
    }
    return out;
}

std::string WithFrameCrc(std::string frame) {
    PutU32(frame, frame.size() - 4,
           tta::Crc32(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size() - 4));
    return frame;
}

TEST(TtaFrames, EveryDepthAndChannelCountDecodesAlikeThroughBothKernels) {
    struct Case {
        int bits, channels;
    };
    for (const Case c :
         {Case{8, 1}, Case{8, 4}, Case{16, 1}, Case{16, 2}, Case{16, 6}, Case{24, 2}, Case{24, 3}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels");
        TempDir dir;
        const int bytes = c.bits / 8;
        const std::string pcm = MakeTestPcm(50000, c.channels, c.bits, bytes);
        std::string input;
        if (c.bits == 8) {
            input = "-f s8 -ar 44100 -ac " + std::to_string(c.channels) + " -i '" + dir.Write("in.raw", pcm) +
                    "'";
        } else {
            WavOptions o;
            o.channels = static_cast<std::uint16_t>(c.channels);
            o.bits = static_cast<std::uint16_t>(c.bits);
            input = "-i '" + dir.Write("in.wav", MakeWav(o, pcm)) + "'";
        }
        ASSERT_TRUE(RunTool("ffmpeg -v error -y " + input + " -c:a tta '" + dir.File("a.tta") + "'"));
        const Frames f = SplitFrames(ReadWholeFile(dir.File("a.tta")));
        ASSERT_EQ(f.header.bits, c.bits);
        ASSERT_EQ(f.header.channels, c.channels);
        ASSERT_EQ(f.frames.size(), 2u);

        std::vector<std::int32_t> decoded;
        for (std::size_t i = 0; i < f.frames.size(); ++i) {
            const std::uint32_t samples = f.header.SamplesInFrame(i);
            const auto best = DecodeOne(f.header, f.frames[i], samples, tta::Kernel::kBest);
            ASSERT_FALSE(best.empty()) << "frame " << i;
            EXPECT_TRUE(best == DecodeOne(f.header, f.frames[i], samples, tta::Kernel::kBaseline))
                << "frame " << i;
            decoded.insert(decoded.end(), best.begin(), best.end());
        }
        ASSERT_EQ(decoded.size() * bytes, pcm.size());
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            std::uint32_t v = 0;
            for (int b = 0; b < bytes; ++b)
                v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(pcm[i * bytes + b])) << (8 * b);
            const int shift = 32 - c.bits;
            if (static_cast<std::int32_t>(v << shift) >> shift != decoded[i]) {
                ADD_FAILURE() << "sample " << i << " differs";
                break;
            }
        }
    }
}

TEST(TtaFrames, ACodeThatTheFrameCannotHoldFailsTheFrame) {
    const Frames f = SplitFrames(MakeTta().bytes);
    ASSERT_EQ(f.frames.size(), 3u);
    const std::string& first = f.frames[0];
    const std::uint32_t samples = f.header.SamplesInFrame(0);
    auto filled = [](const std::string& pattern, std::size_t size) {
        std::string frame;
        while (frame.size() < size) frame += pattern;
        return WithFrameCrc(frame.substr(0, size));
    };
    // Each frame's CRC holds: only the codes in them are wrong.
    const std::string cases[] = {
        WithFrameCrc(first.substr(0, first.size() / 2) + std::string(4, '\0')),  // bits run out mid-frame
        WithFrameCrc(first.substr(0, 8) + std::string(4, '\0')),                 // within the first word
        filled("\xFF", first.size()),              // one prefix longer than the whole frame
        filled(std::string("\0", 1), 1000),        // the shortest codes, fewer than the samples
        filled("\xFF\xFF\xFF\x7F", first.size()),  // ever larger values: the parameters grow past 24
    };
    for (const tta::Kernel kernel : {tta::Kernel::kBest, tta::Kernel::kBaseline}) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_TRUE(DecodeOne(f.header, cases[i], samples, kernel).empty()) << "case " << i;
        }
        EXPECT_FALSE(DecodeOne(f.header, first, samples, kernel).empty());
    }
}

TEST(TtaDecoder, SkipsItsOwnId3v2Tag) {
    const TtaFile f = MakeTta();
    // A tag of 4,096 bytes (syncsafe size 4,086 behind its 10-byte header).
    std::string tag =
        std::string("ID3\x03\0\0", 6) + std::string("\x00\x00\x1F\x76", 4) + std::string(4086, '\0');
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

// One wrong size in the seek table (as a damaged or badly written file has it): every intact
// frame is found at its own length and heard, whether the table's CRC gives the entry away or was
// made right over it; a frame damaged besides is silent alone under a sound table.
TEST(TtaDecoder, AWrongSeekTableEntryCostsNoIntactFrame) {
    TempDir dir;
    const std::string pcm = MakeTestPcm(100000, 1, 16, 2, 3);
    WavOptions o;
    o.rate = 8000;
    o.channels = 1;
    const std::string wav = dir.Write("in.wav", MakeWav(o, pcm));
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a tta '" + dir.File("a.tta") + "'"));
    const std::string file = ReadWholeFile(dir.File("a.tta"));
    auto stream = StreamOverBytes(file);
    StreamInfo info;
    TtaDecoder probe(*stream, info);
    ASSERT_EQ(probe.GetHeader().FrameCount(), 12u);
    ASSERT_TRUE(probe.IsSeekTableValid());
    ASSERT_EQ(Decode(file), pcm);
    const std::size_t frameLength = 8000 * 256 / 245;  // samples of a frame, 2 bytes each
    const std::size_t entry5 = 22 + 5 * 4;
    const std::size_t tableCrc = 22 + 12 * 4;

    const auto withEntry5 = [&](std::int32_t change, bool crcMadeRight) {
        std::string bytes = file;
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + entry5, 4);
        PutU32(bytes, entry5, size + static_cast<std::uint32_t>(change));
        if (crcMadeRight) PutU32(bytes, tableCrc, tta::Crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 22, 12 * 4));
        return bytes;
    };
    for (const bool crcMadeRight : {false, true}) {
        for (const std::int32_t change : {40, -40, 1, 100000000}) {
            EXPECT_TRUE(Decode(withEntry5(change, crcMadeRight)) == pcm) << crcMadeRight << " " << change;
        }
    }

    // A seek behind the wrong entry finds its frame from the last one whose start is known, and
    // lands on the sample, whether or not the frames up to it were played.
    for (const bool crcMadeRight : {false, true}) {
        for (const std::int32_t change : {40, -40, 100000000}) {
            const std::string bytes = withEntry5(change, crcMadeRight);
            auto stream = StreamOverBytes(bytes);
            StreamInfo seekInfo;
            TtaDecoder d(*stream, seekInfo);
            for (const std::size_t target : {frameLength * 7 + 123, frameLength * 11 + 5, frameLength * 2 + 1}) {
                d.MarkSeek();
                ASSERT_EQ(d.SeekChecked(target * 2), Decoder::kOk) << crcMadeRight << " " << change;
                EXPECT_TRUE(DecodeAll(d) == pcm.substr(target * 2)) << crcMadeRight << " " << change << " " << target;
            }
        }
    }

    // Frame 8 damaged as well: silence there alone under a sound table; the end there under one
    // whose CRC fails, as for any damaged frame.
    const std::size_t frame8 = static_cast<std::size_t>(probe.FrameOffset(8));
    std::string expected = pcm;
    std::memset(expected.data() + 8 * frameLength * 2, 0, frameLength * 2);
    std::string both = withEntry5(40, true);
    both[frame8 + 100] ^= 0x20;
    EXPECT_TRUE(Decode(both) == expected);
    both = withEntry5(40, false);
    both[frame8 + 100] ^= 0x20;
    EXPECT_TRUE(Decode(both) == pcm.substr(0, 8 * frameLength * 2));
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
    for (const Field& field : {Field{4, 3, 2},      // float
                               Field{4, 2, 2},      // encrypted
                               Field{6, 0, 2},      // no channels
                               Field{8, 4, 2},      // 4 bits
                               Field{10, 0, 4}}) {  // rate 0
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
