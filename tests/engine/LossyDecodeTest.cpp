#include <gtest/gtest.h>

#include <cstdlib>

#include "core/text/TextConvert.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TrackInfo.h"
#include "tests/engine/CodecFiles.h"
#include "tests/engine/PcmMatch.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// Every lossy format an encoder here writes decodes to the signal that FFmpeg's own decode of the
// same file gives: the same rate and channels, 16-bit, about the same length, and a waveform
// that correlates at better than 0.99 with the same level, at a known lag (where a decoder
// removes the encoder's delay and FFmpeg does not). Seeks land on the sample: what follows a
// seek matches the whole decode from there.

namespace {

constexpr std::uint32_t kFrames = 220500;  // 5 s at 44,100 Hz

struct LossyCase {
    const char* name;
    const char* command;  // {in} and {out} are replaced
    const char* outName;
    CodecType type;
    bool system;
    int lagBehindFfmpeg;  // frames by which FFmpeg's decode trails this one (its delay kept)
    std::uint32_t lengthSlack;  // frames the length may differ from the source's
};

std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

class Lossy : public ::testing::TestWithParam<LossyCase> {};

TEST_P(Lossy, MatchesFfmpegAndSeeks) {
    const LossyCase& c = GetParam();
    TempDir dir;
    WavOptions o;
    const std::string wav = dir.Write("in.wav", MakeWav(o, MakeTestPcm(kFrames, 2, 16, 2)));
    const std::string path = dir.File(c.outName);
    ASSERT_TRUE(RunTool(Replace(Replace(c.command, "{in}", "'" + wav + "'"), "{out}", "'" + path + "'")))
        << "encoder failed";

    OpenedFile f = OpenForPlay(path);
    ASSERT_TRUE(f.decoder);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.system, c.system);
    EXPECT_EQ(f.decoder->GetFormat().samplesPerSec, 44100u);
    EXPECT_EQ(f.decoder->GetFormat().channels, 2);
    EXPECT_EQ(f.decoder->GetFormat().bitsPerSample, 16);
    const std::string pcm = DecodeAll(*f.decoder);
    const std::int64_t frames = static_cast<std::int64_t>(pcm.size() / 4);
    EXPECT_LE(std::llabs(frames - static_cast<std::int64_t>(kFrames)), c.lengthSlack) << frames;
    EXPECT_LE(pcm.size(), f.decoder->GetLength());

    const std::string reference = FfmpegDecode(path, dir.path());
    ASSERT_FALSE(reference.empty());
    const PcmMatch m = MatchPcm16(pcm, reference, 2);
    EXPECT_EQ(m.lag, -c.lagBehindFfmpeg);
    EXPECT_GT(m.correlation, 0.99);
    EXPECT_NEAR(m.levelRatio, 1.0, 0.03);

    for (const std::uint32_t at : {100u, 1500u, 44100u, 123457u}) {
        OpenedFile g = OpenForPlay(path);
        ASSERT_TRUE(g.decoder);
        g.decoder->MarkSeek();
        ASSERT_EQ(g.decoder->SeekChecked(static_cast<std::uint64_t>(at) * 4), Decoder::kOk);
        const std::string rest = DecodeAll(*g.decoder);
        const std::string expected = pcm.substr(static_cast<std::size_t>(at) * 4);
        EXPECT_LE(std::llabs(static_cast<long long>(rest.size()) - static_cast<long long>(expected.size())), 4096 * 4);
        const PcmMatch s = MatchPcm16(rest, expected, 2, 200);
        EXPECT_EQ(s.lag, 0) << "seek to " << at;
        EXPECT_GT(s.correlation, 0.99) << "seek to " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Lossy,
    ::testing::Values(
        LossyCase{"Mp3Lame", "lame --quiet {in} {out}", "a.mp3", CodecType::Mpeg, false, 0, 0},
        LossyCase{"Mp2Twolame", "twolame --quiet {in} {out}", "a.mp2", CodecType::Mpeg, false, 0, 1152},
        LossyCase{"Mp2Ffmpeg", "ffmpeg -v error -y -i {in} -c:a mp2 {out}", "a.mp2", CodecType::Mpeg, false,
                  0, 1152},
        LossyCase{"VorbisOggenc", "oggenc -Q {in} -o {out}", "a.ogg", CodecType::Vorbis, false, 0, 0},
        LossyCase{"AacInMp4", "ffmpeg -v error -y -i {in} -c:a aac {out}", "a.m4a", CodecType::Aac, false, 0,
                  1024},
        LossyCase{"AacAdts", "ffmpeg -v error -y -i {in} -c:a aac -f adts {out}", "a.aac", CodecType::Aac,
                  false, 1024, 1024},
        LossyCase{"Dts", "ffmpeg -v error -y -i {in} -c:a dca -strict -2 {out}", "a.dts", CodecType::Dts,
                  false, 0, 512},
        LossyCase{"DtsInWav", "ffmpeg -v error -y -i {in} -c:a dca -strict -2 {out}", "a.wav", CodecType::Dts,
                  false, 0, 512},
        LossyCase{"Musepack", "mpcenc --silent {in} {out}", "a.mpc", CodecType::Musepack, false, 481, 0},
        LossyCase{"AviVideo",
                  "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -i {in} -shortest -c:v mpeg4 "
                  "-c:a mp2 {out}",
                  "a.avi", CodecType::None, true, 0, 4096},
        LossyCase{"MpegVideo",
                  "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=25 -i {in} -shortest -c:v "
                  "mpeg1video -c:a mp2 "
                  "{out}",
                  "a.mpg", CodecType::None, true, 0, 4096},
        LossyCase{"Wma2", "ffmpeg -v error -y -i {in} -c:a wmav2 {out}", "a.wma", CodecType::Wma, true, 0,
                  2048}),
    [](const ::testing::TestParamInfo<LossyCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// AAC plays in step with the PCM it was encoded from, at its start and after seeks: the
// encoder's priming is dropped once (in MP4 by the first edit, behind the frame FAAD2 itself
// holds back; in ADTS by that held-back frame alone), and the length is the source's.
struct AacCase {
    const char* name;
    const char* command;  // {in} and {out} are replaced
    const char* outName;
};

class AacTiming : public ::testing::TestWithParam<AacCase> {};

TEST_P(AacTiming, PlaysInStepWithItsSourceAtTheStartAndAfterSeeks) {
    const AacCase& c = GetParam();
    TempDir dir;
    WavOptions o;
    const std::string source = MakeTestPcm(kFrames, 2, 16, 2);
    const std::string wav = dir.Write("in.wav", MakeWav(o, source));
    const std::string path = dir.File(c.outName);
    ASSERT_TRUE(RunTool(Replace(Replace(c.command, "{in}", "'" + wav + "'"), "{out}", "'" + path + "'")));

    OpenedFile f = OpenForPlay(path);
    ASSERT_TRUE(f.decoder);
    ASSERT_EQ(f.type, CodecType::Aac);
    const std::string pcm = DecodeAll(*f.decoder);
    const PcmMatch m = MatchPcm16(pcm, source, 2, 3000);
    EXPECT_EQ(m.lag, 0) << "frames behind the source at the start";
    EXPECT_GT(m.correlation, 0.98);
    EXPECT_LE(std::llabs(static_cast<long long>(pcm.size() / 4) - static_cast<long long>(kFrames)), 1024);

    for (const std::uint32_t at : {1000u, 44100u, 150001u}) {
        OpenedFile g = OpenForPlay(path);
        ASSERT_TRUE(g.decoder);
        g.decoder->MarkSeek();
        ASSERT_EQ(g.decoder->SeekChecked(static_cast<std::uint64_t>(at) * 4), Decoder::kOk);
        const std::string rest = DecodeAll(*g.decoder);
        const PcmMatch s = MatchPcm16(rest, source.substr(static_cast<std::size_t>(at) * 4), 2, 3000);
        EXPECT_EQ(s.lag, 0) << "frames behind the source after a seek to " << at;
        EXPECT_GT(s.correlation, 0.98) << "seek to " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, AacTiming,
    ::testing::Values(AacCase{"Mp4", "ffmpeg -v error -y -i {in} -c:a aac {out}", "a.m4a"},
                      AacCase{"Adts", "ffmpeg -v error -y -i {in} -c:a aac -f adts {out}", "a.aac"}),
    [](const ::testing::TestParamInfo<AacCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A 5.1 AAC file in MP4 plays as stereo: the centre at half level in both channels.
TEST(AacDownmix, FiveOneBecomesStereoWithTheCentreAtHalfLevel) {
    TempDir dir;
    WavOptions o;
    o.channels = 6;
    // Only the centre (the third channel of a 5.1 WAV file) carries sound.
    std::string pcm = MakeTestPcm(kFrames / 2, 6, 16, 2);
    for (std::size_t i = 0; i < pcm.size(); i += 2) {
        if ((i / 2) % 6 != 2) pcm[i] = pcm[i + 1] = 0;
    }
    const std::string wav = dir.Write("in.wav", MakeWav(o, pcm));
    const std::string path = dir.File("a.m4a");
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a aac -channel_layout 5.1 '" + path + "'"));

    OpenedFile f = OpenForPlay(path);
    ASSERT_TRUE(f.decoder);
    EXPECT_EQ(f.type, CodecType::Aac);
    EXPECT_EQ(f.decoder->GetFormat().channels, 2);
    const std::string stereo = DecodeAll(*f.decoder);
    // Left and right are the same signal.
    std::string left, right;
    for (std::size_t i = 0; i + 4 <= stereo.size(); i += 4) {
        left.append(stereo, i, 2);
        right.append(stereo, i + 2, 2);
    }
    EXPECT_TRUE(left == right);
    // At half the level of the centre that FFmpeg decodes.
    const std::string centre = FfmpegDecode(path, dir.path(), "s16le -af 'pan=mono|c0=FC'");
    const PcmMatch m = MatchPcm16(left, centre, 1, 1100);
    EXPECT_GT(m.correlation, 0.99);
    EXPECT_NEAR(m.levelRatio, 0.5, 0.03);
}

}  // namespace

namespace {

// A fragmented MP4 (the same AAC packets in movie fragments, whose moov holds no sample or edit)
// plays exactly as the plain file does, priming left out, from the start and after a seek, and
// its tags give its length. The forms ffmpeg writes: fragments behind an empty moov, with each
// base at its moof, for DASH, many short fragments, the first fragment in the moov, and Smooth
// Streaming's, which counts time in 10 MHz units.
TEST(FragmentedMp4, PlaysAsThePlainFileAndGivesItsLength) {
    TempDir dir;
    const std::string wav = dir.Write("in.wav", MakeWav(WavOptions{}, MakeTestPcm(kFrames, 2, 16, 2)));
    const std::string plain = dir.File("plain.m4a");
    ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + wav + "' -c:a aac '" + plain + "'"));
    OpenedFile p = OpenForPlay(plain);
    ASSERT_TRUE(p.decoder);
    const std::string whole = DecodeAll(*p.decoder);
    ASSERT_EQ(whole.size(), kFrames * 4u);
    const std::uint64_t seekTo = 150001 * 4;
    auto decodeFrom = [&](const std::string& path) {
        OpenedFile g = OpenForPlay(path);
        if (!g.decoder) return std::string();
        g.decoder->MarkSeek();
        if (g.decoder->SeekChecked(seekTo) != Decoder::kOk) return std::string();
        return DecodeAll(*g.decoder);
    };
    const std::string rest = decodeFrom(plain);
    ASSERT_FALSE(rest.empty());

    for (const char* form :
         {"-movflags +frag_keyframe+empty_moov", "-movflags +frag_keyframe+empty_moov+default_base_moof",
          "-movflags +dash", "-movflags +empty_moov -frag_duration 500000",
          "-movflags +frag_keyframe -frag_duration 500000", "-f ismv"}) {
        const std::string path = dir.File("frag.m4a");
        ASSERT_TRUE(RunTool("ffmpeg -v error -y -i '" + plain + "' -c copy " + form + " '" + path + "'"))
            << form;
        OpenedFile f = OpenForPlay(path);
        ASSERT_TRUE(f.decoder) << form;
        EXPECT_FALSE(f.system) << form;
        EXPECT_EQ(f.decoder->GetTotalFrames(), kFrames) << form;
        EXPECT_TRUE(DecodeAll(*f.decoder) == whole) << form;
        EXPECT_TRUE(decodeFrom(path) == rest) << form;

        TrackInfo info;
        ReadTags(Utf8ToWide(path), u"", &info, nullptr);
        EXPECT_EQ(info.durationMs, 5000) << form;
    }
}

}  // namespace
