/*
 * Builds WAV files in memory and compares what WavDecoder reports and delivers with the samples
 * that went in. DecodeWav opens a file, copies the decoder's format and counts and decodes it to
 * the end, so the tests of formats, chunk layouts, refusals and frame counts only compare fields.
 * The seek test keeps one decoder of its own, because its steps depend on the position the step
 * before left.
 */
#include <gtest/gtest.h>

#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/WavDecoder.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/StreamOverBytes.h"
#include "tests/support/WavWriter.h"

namespace {

struct Decoded {
    bool opened = false;
    std::uint16_t bits = 0, channels = 0;
    std::uint32_t rate = 0, frameBytes = 0;
    std::uint64_t totalFrames = 0;
    std::string pcm;
};

// A length of 0 means the file was refused. The format fields are read either way, so a test can
// check them on a refused file, but only an opened file is decoded; pcm stays empty otherwise.
Decoded DecodeWav(const std::string& file) {
    auto stream = StreamOverBytes(file);
    StreamInfo info;
    WavDecoder decoder(*stream, info);
    Decoded d;
    d.opened = decoder.GetLength() > 0;
    d.bits = decoder.GetFormat().bitsPerSample;
    d.channels = decoder.GetFormat().channels;
    d.rate = decoder.GetFormat().samplesPerSec;
    d.frameBytes = decoder.GetFrameBytes();
    d.totalFrames = decoder.GetTotalFrames();
    if (d.opened) d.pcm = DecodeAll(decoder);
    return d;
}

struct FormatCase {
    const char* name;
    std::uint16_t bits, channels;
    std::uint32_t rate;
};

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

// The sample bytes pass through unchanged, described with the depth the block align gives.
TEST_P(WavFormats, DeliversTheSampleBytesUnchanged) {
    const FormatCase& c = GetParam();
    WavOptions o;
    o.bits = c.bits;
    o.channels = c.channels;
    o.rate = c.rate;
    // At one byte a frame the smallest case, 8-bit mono, still makes 70000 bytes, above 65536, so
    // each case crosses a refill.
    const std::string samples = MakeSamples(o, 70000);  // more than one 64 KiB refill
    const Decoded d = DecodeWav(MakeWav(o, samples));
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.bits, c.bits);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.rate, c.rate);
    EXPECT_EQ(d.frameBytes, o.FrameBytes());
    EXPECT_EQ(d.totalFrames, 70000u);
    EXPECT_EQ(d.pcm, samples);
}

INSTANTIATE_TEST_SUITE_P(Depths, WavFormats,
                         ::testing::Values(FormatCase{"u8_mono", 8, 1, 8000}, FormatCase{"s16_stereo", 16, 2, 44100},
                                           FormatCase{"s24_stereo", 24, 2, 96000},
                                           FormatCase{"s32_quad", 32, 4, 48000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Chunk layouts that the walk passes over on its way to "data".
TEST(WavDecoder, WalksChunkLayouts) {
    struct Layout {
        const char* what;
        WavOptions options;
    };
    std::vector<Layout> layouts;
    {
        WavOptions o;
        // The INAM size of 5 counts "song" and its zero byte; one pad byte follows, which gives 4
        // + 4 + 4 + 5 + 1 = 18 bytes.
        o.chunksBeforeData = {{"LIST", std::string("INFOINAM\x05\0\0\0song\0\0", 18)}};
        layouts.push_back({"LIST between fmt and data", o});
    }
    {
        WavOptions o;
        // Three bytes take a pad byte: a walk that moved on by 3 instead of 4 would read the
        // "fact" header one byte off.
        o.chunksBeforeData = {{"odd ", "abc"}, {"fact", std::string(4, '\1')}};
        layouts.push_back({"odd-sized chunk with its pad byte", o});
    }
    // A 14-byte chunk ends before the bits field, so the depth has to come from the block align: 4
    // bytes / 2 channels = 2 bytes, or 16 bits.
    for (std::uint32_t fmtSize : {14u, 16u, 18u, 20u}) {
        WavOptions o;
        o.fmtSize = fmtSize;
        layouts.push_back({"fmt chunk of 14, 16, 18 or 20 bytes", o});
    }
    {
        WavOptions o;
        o.fmtSize = 17;  // odd: its pad byte follows
        layouts.push_back({"odd fmt chunk", o});
    }
    {
        WavOptions o;
        o.chunksBeforeFmt = {{"JUNK", std::string(28, '\0')}, {"bext", std::string(7, 'b')}};
        layouts.push_back({"chunks between WAVE and fmt", o});
    }
    {
        WavOptions o;
        // Stereo in 3-byte containers has a block align of 6, and 6 / 2 = 3 bytes a sample, so 24
        // bits are reported and not 20.
        o.bitsField = 20;  // 20 valid bits in 3-byte containers
        o.bits = 24;
        layouts.push_back({"bits field below the container", o});
    }
    for (const Layout& l : layouts) {
        const std::string samples = MakeSamples(l.options, 1000);
        const Decoded d = DecodeWav(MakeWav(l.options, samples));
        EXPECT_TRUE(d.opened) << l.what;
        EXPECT_EQ(d.bits, l.options.bits) << l.what;
        EXPECT_EQ(d.pcm, samples) << l.what;
    }
}

// Files that are not plain integer PCM in RIFF, or have no usable fmt or data chunk, give a
// decoder of length 0 (the factory then gives up on them).
TEST(WavDecoder, RefusesWhatItCannotPlay) {
    struct Refused {
        const char* what;
        std::string file;
    };
    std::vector<Refused> cases;
    const auto wav = [](const WavOptions& o) { return MakeWavWithFrames(o, 100); };
    {
        WavOptions o;
        o.extensible = true;
        cases.push_back({"WAVE_FORMAT_EXTENSIBLE", wav(o)});
    }
    {
        WavOptions o;
        o.isFloat = true;
        // 32 bits is a width that plays as integers, so the float format alone has to cause the
        // refusal.
        o.bits = 32;
        cases.push_back({"float", wav(o)});
    }
    {
        WavOptions o;
        o.formatTag = 6;  // A-law
        o.bits = 8;
        cases.push_back({"compressed", wav(o)});
    }
    {
        WavOptions o;
        o.channels = 0;
        o.blockAlign = 2;
        cases.push_back({"no channels", wav(o)});
    }
    {
        WavOptions o;
        o.blockAlign = 0;
        cases.push_back({"block align 0", wav(o)});
    }
    {
        WavOptions o;
        o.blockAlign = 3;  // stereo: no whole number of bytes per sample
        cases.push_back({"block align not a multiple of the channels", wav(o)});
    }
    {
        WavOptions o;
        o.channels = 1;
        o.bits = 8;
        o.blockAlign = 8;  // 64-bit integer samples
        cases.push_back({"samples wider than 32 bits", wav(o)});
    }
    {
        WavOptions o;
        // Twelve bytes stop just before the block align, which the frame size and depth are taken
        // from.
        o.fmtSize = 12;
        cases.push_back({"fmt chunk below 14 bytes", wav(o)});
    }
    std::string noRiff = wav(WavOptions{});
    noRiff.replace(0, 4, "RIFX");
    cases.push_back({"not RIFF", noRiff});
    std::string dataFirst = "RIFF\x24\0\0\0WAVEdata\x04\0\0\0abcd";
    dataFirst += wav(WavOptions{}).substr(12);
    cases.push_back({"data before fmt", dataFirst});
    const std::string whole = wav(WavOptions{});
    cases.push_back({"no data chunk", whole.substr(0, whole.find("data"))});
    // The 12-byte RIFF header and the 8-byte header of the fmt chunk remain, with none of the
    // chunk's contents.
    cases.push_back({"cut inside the header", whole.substr(0, 20)});
    cases.push_back({"empty", ""});
    for (const Refused& c : cases) {
        const Decoded d = DecodeWav(c.file);
        EXPECT_FALSE(d.opened) << c.what;
        EXPECT_EQ(d.totalFrames, 0u) << c.what;
        // A refused file still reports 4 bytes a frame, even an empty one.
        EXPECT_EQ(d.frameBytes, 4u) << c.what;
    }
}

TEST(WavDecoder, CountsWholeFramesOfTheDataThatIsThere) {
    WavOptions o;  // 16-bit stereo: 4 bytes a frame
    std::string samples = MakeSamples(o, 50);
    samples += "xy";  // half a frame more
    // 202 bytes / 4 gives 50 whole frames; the 2 bytes left over are neither counted nor
    // delivered.
    Decoded d = DecodeWav(MakeWav(o, samples));
    EXPECT_EQ(d.totalFrames, 50u);
    EXPECT_EQ(d.pcm, samples.substr(0, 200));

    // A header that claims more than the file holds (written before the length was known).
    o.dataSizeField = 0xFFFFFFFF;
    // The count follows the 200 bytes present, 200 / 4 = 50, and not the claimed size.
    d = DecodeWav(MakeWav(o, samples.substr(0, 200)));
    EXPECT_EQ(d.totalFrames, 50u);

    // A chunk behind the data is not played.
    WavOptions tail;
    tail.chunksAfterData = {{"id3 ", std::string(64, 'T')}};
    const std::string pcm = MakeSamples(tail, 10);
    d = DecodeWav(MakeWav(tail, pcm));
    EXPECT_EQ(d.pcm, pcm);
}

TEST(WavDecoder, SeeksOnlyWhenMarked) {
    WavOptions o;
    const std::string samples = MakeSamples(o, 40000);
    auto stream = StreamOverBytes(MakeWav(o, samples));
    StreamInfo info;
    WavDecoder decoder(*stream, info);
    ASSERT_GT(decoder.GetLength(), 0u);
    const std::string all = DecodeAll(decoder);
    ASSERT_EQ(all, samples);

    // At the end: nothing more, and no failure.
    std::uint8_t byte[4];
    // Starts at a value other than 0, so the check below proves that the call wrote the count.
    std::uint32_t got = 99;
    EXPECT_EQ(decoder.ReadClamped(byte, 4, got), Decoder::kOk);
    EXPECT_EQ(got, 0u);

    // An unmarked seek leaves the codec where it is; the byte position alone moves.
    EXPECT_EQ(decoder.SeekChecked(0), Decoder::kOk);
    EXPECT_EQ(DecodeAll(decoder), "");

    decoder.MarkSeek();
    // The offset is in bytes, so 4000 is frame 1000. The seek uses up the mark, and the next real
    // seek needs a MarkSeek of its own.
    EXPECT_EQ(decoder.SeekChecked(4000), Decoder::kOk);
    EXPECT_FALSE(decoder.IsSeekPending());
    EXPECT_EQ(DecodeAll(decoder), samples.substr(4000));

    decoder.MarkSeek();
    EXPECT_EQ(decoder.SeekChecked(0), Decoder::kOk);
    EXPECT_EQ(DecodeAll(decoder), samples);

    // The range is checked without a mark too: one byte past the length fails, while the unmarked
    // seek to 0 above returned kOk.
    EXPECT_EQ(decoder.SeekChecked(decoder.GetLength() + 1), Decoder::kFailed);
}

}  // namespace
