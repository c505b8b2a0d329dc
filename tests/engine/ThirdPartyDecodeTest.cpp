#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "tests/engine/CodecFiles.h"
#include "tests/engine/PcmMatch.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/TempDir.h"

// Files written by other programs: each decodes to what FFmpeg decodes from it (the same samples
// for the lossless ones), and every sample file, damaged ones included, is refused or decoded
// without a crash, a hang or an unbounded output.

namespace {

struct SampleCase {
    const char* file;
    CodecType type;
    bool system;
};

class ThirdPartyLossless : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ThirdPartyLossless, SameSamplesAsFfmpeg) {
    const SampleCase& c = GetParam();
    TempDir dir;
    const std::string path = ThirdParty(c.file);
    OpenedFile f = OpenForPlay(path);
    ASSERT_TRUE(f.decoder) << path;
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.system, c.system);
    const std::string pcm = DecodeAll(*f.decoder);
    const std::string reference = FfmpegDecode(path, dir.path());
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(pcm.size(), reference.size());
    EXPECT_TRUE(pcm == reference);

    // Seeks land on the sample.
    const std::uint32_t frameBytes = f.decoder->GetFrameBytes();
    const std::uint64_t frames = pcm.size() / frameBytes;
    for (const std::uint64_t at : {frames / 7, frames / 2 + 3, frames - 100}) {
        OpenedFile g = OpenForPlay(path);
        ASSERT_TRUE(g.decoder) << path;
        g.decoder->MarkSeek();
        ASSERT_EQ(g.decoder->SeekChecked(at * frameBytes), Decoder::kOk) << at;
        EXPECT_TRUE(DecodeAll(*g.decoder) == pcm.substr(at * frameBytes)) << "seek to " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ThirdPartyLossless,
                         ::testing::Values(SampleCase{"taglib/mac-399.ape", CodecType::Ape, false},
                                           SampleCase{"taglib/mac-399-id3v2.ape", CodecType::Ape, false},
                                           SampleCase{"taglib/mac-399-tagged.ape", CodecType::Ape, false},
                                           SampleCase{"mutagen/silence-44-s.tak", CodecType::Tak, false},
                                           SampleCase{"mutagen/has-tags.tak", CodecType::Tak, false},
                                           SampleCase{"taglib/tagged.tta", CodecType::Tta, false},
                                           SampleCase{"taglib/tagged.wv", CodecType::WavPack, false},
                                           SampleCase{"mutagen/silence-44-s.wv", CodecType::WavPack, false},
                                           SampleCase{"taglib/lossless.wma", CodecType::Wma, true},
                                           SampleCase{"mutagen/alac.m4a", CodecType::Alac, true}));

// Lossy samples: Musepack SV7 follows FFmpeg's waveform at the lag of FFmpeg's kept delay; the
// AAC file in MP4 (silence) gives FFmpeg's length.
TEST(ThirdPartyLossy, MusepackSv7AndAacInMp4FollowFfmpeg) {
    TempDir dir;
    {
        const std::string path = ThirdParty("taglib/click.mpc");
        OpenedFile f = OpenForPlay(path);
        ASSERT_TRUE(f.decoder) << path;
        EXPECT_EQ(f.type, CodecType::Musepack);
        const std::string pcm = DecodeAll(*f.decoder);
        const PcmMatch m = MatchPcm16(pcm, FfmpegDecode(path, dir.path()), 2, 600);
        EXPECT_EQ(m.lag, -481);
        EXPECT_GT(m.correlation, 0.99);
        EXPECT_NEAR(m.levelRatio, 1.0, 0.05);
    }
    {
        const std::string path = ThirdParty("taglib/has-tags.m4a");
        OpenedFile f = OpenForPlay(path);
        ASSERT_TRUE(f.decoder) << path;
        EXPECT_EQ(f.type, CodecType::Aac);
        EXPECT_FALSE(f.system);
        const std::string pcm = DecodeAll(*f.decoder);
        // Its track has no edit: the first sample is the priming and the last lasts 704 of its
        // 1,024 frames, which FFmpeg plays whole.
        EXPECT_EQ(pcm.size(), FfmpegDecode(path, dir.path()).size() - 4 * (1024 - 704));
        EXPECT_EQ(pcm.find_first_not_of('\0'), std::string::npos);
    }
}

std::vector<std::string> SampleFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"taglib", "mutagen"}) {
        const std::string root = ThirdParty(folder);
        DIR* d = opendir(root.c_str());
        if (!d) continue;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            const std::size_t dot = name.rfind('.');
            if (dot == std::string::npos || name[0] == '.') continue;
            const std::string ext = name.substr(dot + 1);
            for (const char* audio : {"ape", "tak", "mpc", "wma", "asf", "tta", "wv", "m4a", "mp4", "aac", "mp3", "mp2",
                                      "ogg", "oga", "flac", "wav", "dts", "spx", "opus", "aiff", "m4b", "3g2"}) {
                if (ext == audio) files.push_back(root + "/" + name);
            }
        }
        closedir(d);
    }
    return files;
}

// Damaged headers (zero divisors, endless loops, huge claimed sizes, cut files) are refused or
// played to an end; a decode that runs away would pass the bound.
TEST(ThirdPartyDamaged, EverySampleIsRefusedOrEnds) {
    const std::vector<std::string> files = SampleFiles();
    ASSERT_GT(files.size(), 50u) << "the shared sample files are missing: " << ThirdParty("");
    constexpr std::uint64_t kBound = 64u << 20;
    int decoded = 0;
    for (const std::string& path : files) {
        OpenedFile f = OpenForPlay(path);
        if (!f.decoder) continue;
        ++decoded;
        const std::string pcm = DecodeAll(*f.decoder, 65536, kBound);
        EXPECT_LT(pcm.size(), kBound) << path;
        EXPECT_LE(pcm.size(), f.decoder->GetLength()) << path;
    }
    EXPECT_GT(decoded, 20);
    // The known damaged ones that FFmpeg cannot read either are refused.
    for (const char* bad : {"taglib/zerodiv.ape", "taglib/zerodiv.mpc", "taglib/segfault.mpc", "taglib/segfault2.mpc",
                            "taglib/infloop.mpc", "taglib/infloop.wv", "taglib/longloop.ape",
                            "mutagen/ooming-header.flac", "mutagen/106-invalid-streaminfo.flac",
                            "taglib/excessive_alloc.mp3", "taglib/segfault.oga", "mutagen/emptyfile.mp3"}) {
        EXPECT_FALSE(OpenForPlay(ThirdParty(bad)).decoder) << bad;
    }
}

}  // namespace
