/*
 * Encodes a generated stereo PCM signal with an outside tool or with libFLAC, decodes the result
 * and compares the bytes. Each row of the table at the end drives one run: MakeFile builds the
 * source, writes it in the form the encoder takes, and returns the encoded file's path with the
 * PCM to expect. The test body decodes that file whole, then opens a new decoder for each seek
 * target and compares its output with the tail of the same expected PCM.
 */
#include <gtest/gtest.h>

#include "tests/engine/CodecFiles.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// Every lossless format an encoder here writes decodes to exactly the samples that went in, at
// the declared depth, through the decoder the player picks; and seeks land on the sample.

namespace {

// At 44,100 Hz a TTA frame holds 46080 samples per channel, so 100000 reaches into a third one.
// The seek targets in the test must stay below this count.
constexpr std::uint32_t kFrames = 100000;  // more than two TTA frames, many FLAC blocks

struct LosslessCase {
    const char* name;
    int bits;
    int container;      // bytes per sample of the source and of the output
    // The encoder reads raw PCM (depths a WAV file cannot state): 'r' right-justified, 'l' left-
    // justified in its container; 0 a WAV file.
    char rawSource;
    const char* command;  // {in} and {out} are replaced; "libFLAC": written with the library
    const char* outName;
    CodecType type;
    bool system;
};

// The search starts again at the beginning after each replacement, so value must not contain key,
// or the loop would not end.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

struct Made {
    // Empty when the encoder failed; the test checks this before it opens anything.
    std::string path;
    std::string expected;  // the PCM the decoder must deliver
};

Made MakeFile(const TempDir& dir, const LosslessCase& c) {
    const std::string pcm = MakeTestPcm(kFrames, 2, c.bits, c.container);
    Made m;
    m.path = dir.File(c.outName);
    // Depths that do not fill their container are shifted up: a 12-bit 0x123 in two bytes is
    // expected as 0x1230, while 16 bits in two bytes stay as they are.
    m.expected = LeftJustify(pcm, c.bits, c.container);
    if (std::string(c.command) == "libFLAC") {
        if (!WriteFlacWithLibrary(m.path, pcm, c.bits, c.container, 2, 44100)) m.path.clear();
        return m;
    }
    std::string input;
    // Both 'r' rows are 8-bit and tell the encoder that the samples are signed; 8-bit samples in a
    // WAV file are unsigned.
    if (c.rawSource == 'r') {
        input = dir.Write("in.raw", pcm);
    } else if (c.rawSource == 'l') {
        input = dir.Write("in.raw", LeftJustify(pcm, c.bits, c.container));
    } else {
        WavOptions o;
        // The header states the container's width, not c.bits, so a row with a WAV source needs
        // the two to agree, as 24 bits in 3 bytes do.
        o.bits = static_cast<std::uint16_t>(c.container * 8);
        input = dir.Write("in.wav", MakeWav(o, pcm));
    }
    const std::string command = Replace(Replace(c.command, "{in}", "'" + input + "'"), "{out}", "'" + m.path + "'");
    if (!RunTool(command)) m.path.clear();
    return m;
}

class Lossless : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(Lossless, DecodesExactlyAndSeeksToTheSample) {
    const LosslessCase& c = GetParam();
    TempDir dir;
    const Made made = MakeFile(dir, c);
    ASSERT_FALSE(made.path.empty()) << "encoder failed";

    OpenedFile f = OpenForPlay(made.path);
    ASSERT_TRUE(f.decoder);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.system, c.system);
    const WaveFormat& fmt = f.decoder->GetFormat();
    EXPECT_EQ(fmt.samplesPerSec, 44100u);
    EXPECT_EQ(fmt.channels, 2);
    // The format gives the container's width, not the encoded depth: Flac12 must report 16 here.
    EXPECT_EQ(fmt.bitsPerSample, c.container * 8);
    EXPECT_EQ(f.decoder->GetFrameBytes(), static_cast<std::uint32_t>(2 * c.container));
    EXPECT_EQ(f.decoder->GetTotalFrames(), kFrames);
    const std::string pcm = DecodeAll(*f.decoder);
    // Stops on a wrong length, since the seek checks below measure against the same expected PCM.
    ASSERT_EQ(pcm.size(), made.expected.size());
    EXPECT_TRUE(pcm == made.expected) << "samples differ";

    // Seeks: into the first block, across frame boundaries, near the end.
    const std::uint32_t frameBytes = 2u * c.container;
    for (const std::uint32_t at : {1u, 4095u, 46080u + 17u, 73333u, kFrames - 5}) {
        OpenedFile g = OpenForPlay(made.path);
        ASSERT_TRUE(g.decoder);
        g.decoder->MarkSeek();
        // The offset counts bytes of decoded PCM: frame 73333 of 16-bit stereo is 73333 * 4 =
        // 293332.
        ASSERT_EQ(g.decoder->SeekChecked(static_cast<std::uint64_t>(at) * frameBytes), Decoder::kOk) << at;
        const std::string rest = DecodeAll(*g.decoder);
        EXPECT_TRUE(rest == made.expected.substr(static_cast<std::size_t>(at) * frameBytes)) << "seek to " << at;
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, Lossless,
    ::testing::Values(
        LosslessCase{"Tta16", 16, 2, 0, "ffmpeg -v error -y -i {in} -c:a tta {out}", "a.tta", CodecType::Tta, false},
        LosslessCase{"Tta24", 24, 3, 0, "ffmpeg -v error -y -i {in} -c:a tta {out}", "a.tta", CodecType::Tta, false},
        LosslessCase{"Tta8", 8, 1, 'r', "ffmpeg -v error -y -f s8 -ar 44100 -ac 2 -i {in} -c:a tta {out}", "a.tta",
                     CodecType::Tta, false},
        LosslessCase{"Flac16", 16, 2, 0, "flac -s -f {in} -o {out}", "a.flac", CodecType::Flac, false},
        LosslessCase{"Flac24", 24, 3, 0, "flac -s -f {in} -o {out}", "a.flac", CodecType::Flac, false},
        LosslessCase{"Flac8", 8, 1, 'r', "flac -s -f --force-raw-format --endian=little --sign=signed --channels=2 "
                                          "--sample-rate=44100 --bps=8 {in} -o {out}",
                     "a.flac", CodecType::Flac, false},
        LosslessCase{"Flac12", 12, 2, 0, "libFLAC", "a.flac", CodecType::Flac, false},
        LosslessCase{"Flac20", 20, 3, 0, "libFLAC", "a.flac", CodecType::Flac, false},
        LosslessCase{"OggFlacNamedOgg", 16, 2, 0, "flac -s -f --ogg {in} -o {out}", "a.ogg", CodecType::Flac, false},
        LosslessCase{"WavPack16", 16, 2, 0, "wavpack -q -y {in} -o {out}", "a.wv", CodecType::WavPack, false},
        LosslessCase{"WavPack24", 24, 3, 0, "wavpack -q -y {in} -o {out}", "a.wv", CodecType::WavPack, false},
        LosslessCase{"WavPack12", 12, 2, 'l', "wavpack -q -y --raw-pcm=44100,12,2 {in} -o {out}", "a.wv",
                     CodecType::WavPack, false},
        LosslessCase{"Alac16", 16, 2, 0, "ffmpeg -v error -y -i {in} -c:a alac {out}", "a.m4a", CodecType::Alac, true},
        LosslessCase{"Alac24", 24, 3, 0, "ffmpeg -v error -y -i {in} -c:a alac {out}", "a.m4a", CodecType::Alac,
                     true}),
    [](const ::testing::TestParamInfo<LosslessCase>& info) { return std::string(info.param.name); });

}  // namespace
