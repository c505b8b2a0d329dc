#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/services/ServiceState.h"
#include "engine/decoders/AacDecoder.h"
#include "engine/decoders/CodecType.h"
#include "engine/decoders/DecoderFactory.h"
#include "library/tags/OggPagesEnd.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TrackInfo.h"
#include "tests/engine/CodecFiles.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/SplicedStream.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// Files that the real encoders wrote, followed by what a half-finished download or a preallocated
// copy leaves behind them (a gibibyte of zeros or of junk), or with such a stretch inside: they
// play whole and alike, their tags and length come out as without it, and neither the open nor
// the decode reads more than a little of what follows the audio. The program's stop ends a read
// through a long stretch at once.

namespace {

constexpr std::uint32_t kFrames = 88200;  // 2 s at 44,100 Hz
constexpr std::int64_t kGiB = std::int64_t{1} << 30;
// What the open, the tags and a decode may read of the bytes behind the audio.
constexpr std::int64_t kTailReadCap = std::int64_t{24} << 20;

struct Encoded {
    const char* name;
    const char* command;  // {in} and {out} are replaced
    const char* file;
    bool noise = false;  // from white noise, which no coder can shrink
};

std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

std::string Encode(const TempDir& dir, const Encoded& e) {
    WavOptions o;
    std::string pcm = MakeTestPcm(kFrames, 2, 16, 2);
    if (e.noise) {
        std::uint32_t x = 12345;
        for (char& c : pcm) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    }
    const std::string wav = dir.Write(std::string(e.name) + ".wav", MakeWav(o, pcm));
    const std::string out = dir.File(std::string(e.name) + "-" + e.file);
    if (!RunTool(Replace(Replace(e.command, "{in}", "'" + wav + "'"), "{out}", "'" + out + "'"))) return {};
    return ReadWholeFile(out);
}

const std::vector<Encoded>& Formats() {
    static const std::vector<Encoded> formats = {
        {"Vorbis", "oggenc -Q {in} -o {out}", "a.ogg"},
        {"Flac", "flac -s -f -o {out} {in}", "a.flac"},
        {"FlacOfNoise", "flac -s -f -o {out} {in}", "a.flac", true},
        {"OggFlac", "flac -s -f --ogg -o {out} {in}", "a.flac"},
        {"AacAdts", "ffmpeg -v error -y -i {in} -c:a aac -f adts {out}", "a.aac"},
        {"AacMp4", "ffmpeg -v error -y -i {in} -c:a aac {out}", "a.m4a"},
        {"Mp3", "lame --quiet {in} {out}", "a.mp3"},
        {"WavPack", "wavpack -q -y {in} -o {out}", "a.wv"},
        {"Musepack", "mpcenc --silent {in} {out}", "a.mpc"},
        {"Tta", "ffmpeg -v error -y -i {in} -c:a tta {out}", "a.tta"},
        {"Dts", "ffmpeg -v error -y -i {in} -c:a dca -strict -2 {out}", "a.dts"},
        {"Wav", "cp {in} {out}", "a.wav"},
    };
    return formats;
}

std::u16string PathOf(const Encoded& e) {
    return u"/m/" + std::u16string(e.file, e.file + std::strlen(e.file));
}

// The player's own decoder for the stream, as the graph builds it.
std::unique_ptr<Decoder> OpenDecoder(InputStream& stream, const std::u16string& path) {
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    if (!CreateDecoder(&stream, slot, CodecTypeFromExtension(path))) return nullptr;
    return std::move(slot.decoder);
}

std::string DecodeFrom(Decoder& decoder, std::uint64_t frame) {
    decoder.MarkSeek();
    if (decoder.SeekChecked(frame * decoder.GetFrameBytes()) != Decoder::kOk) return "<no seek>";
    return DecodeAll(decoder);
}

std::int32_t TagDurationMs(InputStream& stream, const std::u16string& path) {
    TrackInfo info;
    TagExtrasSink sink;
    ReadTagsFromStream(stream, path, &info, &sink);
    return info.durationMs;
}

class AudioTail : public ::testing::TestWithParam<Encoded> {};

TEST_P(AudioTail, AGibibyteOfZerosOrJunkBehindTheAudioChangesNothing) {
    const Encoded& e = GetParam();
    TempDir dir;
    const std::string file = Encode(dir, e);
    ASSERT_FALSE(file.empty()) << "encoder failed";
    const std::u16string path = PathOf(e);
    const auto size = static_cast<std::int64_t>(file.size());

    SplicedStream clean;
    clean.Bytes(file);
    std::unique_ptr<Decoder> reference = OpenDecoder(clean, path);
    ASSERT_TRUE(reference);
    const std::string whole = DecodeAll(*reference);
    ASSERT_FALSE(whole.empty());
    const std::uint64_t late = reference->GetTotalFrames() * 4 / 5;
    const std::string tail = DecodeFrom(*reference, late);
    SplicedStream cleanTags;
    cleanTags.Bytes(file);
    const std::int32_t duration = TagDurationMs(cleanTags, path);

    for (const bool random : {false, true}) {
        const char* what = random ? "junk" : "zeros";
        const auto padded = [&] {
            auto s = std::make_unique<SplicedStream>();
            s->Bytes(file);
            random ? s->Random(kGiB) : s->Zeros(kGiB);
            return s;
        };
        auto stream = padded();
        std::unique_ptr<Decoder> decoder = OpenDecoder(*stream, path);
        ASSERT_TRUE(decoder) << what;
        EXPECT_EQ(decoder->GetLength(), reference->GetLength()) << what;
        EXPECT_TRUE(DecodeAll(*decoder) == whole) << what;
        EXPECT_TRUE(DecodeFrom(*decoder, late) == tail) << what << ": a seek near the end";
        EXPECT_LT(stream->BytesRead(), 3 * size + kTailReadCap) << what;

        auto tags = padded();
        EXPECT_EQ(TagDurationMs(*tags, path), duration) << what;
        EXPECT_LT(tags->BytesRead(), 2 * size + kTailReadCap) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioTail, ::testing::ValuesIn(Formats()),
                         [](const ::testing::TestParamInfo<Encoded>& info) {
                             return std::string(info.param.name);
                         });

const Encoded& Format(const std::string& name) {
    for (const Encoded& e : Formats())
        if (name == e.name) return e;
    return Formats().front();
}

// The positions where an ADTS stream's frames start.
std::vector<std::size_t> AdtsFrameStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 7 <= s.size();) {
        const auto* h = reinterpret_cast<const std::uint8_t*>(s.data() + at);
        const std::size_t length = ((h[3] & 3u) << 11) | (static_cast<std::size_t>(h[4]) << 3) | (h[5] >> 5);
        if (h[0] != 0xFF || length < 7) break;
        starts.push_back(at);
        at += length;
    }
    return starts;
}

// The positions where an Ogg file's pages start.
std::vector<std::size_t> OggPageStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 27 <= s.size() && s.compare(at, 4, "OggS") == 0;) {
        const auto segments = static_cast<std::uint8_t>(s[at + 26]);
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += static_cast<std::uint8_t>(s[at + 27 + i]);
        starts.push_back(at);
        at += 27 + segments + body;
    }
    return starts;
}

// Between two ADTS frames a stretch of up to the resync bound is passed over and the frames behind
// it play as if it were not there; behind a longer one the stream ends at the stretch.
TEST(AudioStretch, AdtsFramesBehindAStretchPlayWhenItIsShortEnough) {
    TempDir dir;
    const std::string file = Encode(dir, Format("AacAdts"));
    ASSERT_FALSE(file.empty());
    const std::vector<std::size_t> starts = AdtsFrameStarts(file);
    ASSERT_GT(starts.size(), 40u);
    const std::size_t cut = starts[starts.size() / 2];
    const std::u16string path = u"/m/a.aac";
    SplicedStream clean;
    clean.Bytes(file);
    std::unique_ptr<Decoder> reference = OpenDecoder(clean, path);
    ASSERT_TRUE(reference);
    const std::string whole = DecodeAll(*reference);

    const struct {
        const char* what;
        std::int64_t stretch;
        bool random;
        bool playsOn;
    } cases[] = {
        {"zeros under the bound", AacDecoder::kAdtsResyncBytes - 4096, false, true},
        {"junk under the bound", AacDecoder::kAdtsResyncBytes - 4096, true, true},
        {"zeros over the bound", AacDecoder::kAdtsResyncBytes + 4096, false, false},
        {"junk over the bound", AacDecoder::kAdtsResyncBytes + 4096, true, false},
    };
    for (const auto& c : cases) {
        SplicedStream s;
        s.Bytes(file.substr(0, cut));
        c.random ? s.Random(c.stretch) : s.Zeros(c.stretch);
        s.Bytes(file.substr(cut));
        std::unique_ptr<Decoder> decoder = OpenDecoder(s, path);
        ASSERT_TRUE(decoder) << c.what;
        const std::string pcm = DecodeAll(*decoder);
        if (c.playsOn) {
            EXPECT_TRUE(pcm == whole) << c.what;
        } else {
            // The frames in front of the stretch, less the one FAAD2 holds back.
            EXPECT_EQ(pcm.size(), (starts.size() / 2 - 1) * 1024 * 4) << c.what;
            EXPECT_TRUE(pcm == whole.substr(0, pcm.size())) << c.what;
        }
    }
}

// The pages behind a stretch of other bytes count when the stretch is short enough, also when
// the end of the file holds more than the search from the end looks at; the length ends in front
// of a longer stretch.
TEST(AudioStretch, OggPagesBehindAStretchCountWhenItIsShortEnough) {
    TempDir dir;
    const std::string file = Encode(dir, Format("Vorbis"));
    ASSERT_FALSE(file.empty());
    const std::vector<std::size_t> pages = OggPageStarts(file);
    ASSERT_GT(pages.size(), 6u);
    const std::size_t cut = pages[pages.size() / 2];
    const auto size = static_cast<std::int64_t>(file.size());
    const std::u16string path = u"/m/a.ogg";
    SplicedStream clean;
    clean.Bytes(file);
    const std::int32_t whole = TagDurationMs(clean, path);
    ASSERT_GT(whole, 1900);

    const std::int64_t tail = oggpages::kTailSearchBytes;
    const std::int64_t resync = oggpages::kResyncBytes;
    const struct {
        const char* what;
        std::int64_t inside;  // a stretch of junk at the cut
        std::int64_t behind;  // junk behind the last page
        bool whole;
    } cases[] = {
        {"junk behind, within the search from the end", 0, tail - 70000, true},
        {"junk behind, beyond the search from the end", 0, tail + 4096, true},
        {"a stretch under the bound, and junk behind", resync - 4096, tail + 4096, true},
        {"a stretch over the bound, and junk behind", resync + 4096, tail + 4096, false},
    };
    for (const auto& c : cases) {
        const auto make = [&] {
            auto s = std::make_unique<SplicedStream>();
            s->Bytes(file.substr(0, cut)).Random(c.inside).Bytes(file.substr(cut)).Random(c.behind);
            return s;
        };
        auto tags = make();
        const std::int32_t duration = TagDurationMs(*tags, path);
        auto pages = make();
        const std::int64_t end = oggpages::FindEnd(*pages);
        if (c.whole) {
            EXPECT_EQ(duration, whole) << c.what;
            EXPECT_EQ(end, size + c.inside) << c.what;
        } else {
            EXPECT_LT(duration, whole * 3 / 4) << c.what;
            EXPECT_EQ(end, static_cast<std::int64_t>(cut)) << c.what;
        }
        auto stream = make();
        std::unique_ptr<Decoder> decoder = OpenDecoder(*stream, path);
        ASSERT_TRUE(decoder) << c.what;
        EXPECT_EQ(decoder->GetLength() / 4 * 1000 / 44100, static_cast<std::uint64_t>(duration)) << c.what;
    }
}

// A FLAC stream with a long stretch of zeros inside plays on behind it; the program's stop ends
// the search through a gibibyte of them at once.
TEST(AudioStretch, FlacPlaysOnBehindAStretchAndTheStopEndsTheSearch) {
    TempDir dir;
    const std::string file = Encode(dir, Format("Flac"));
    ASSERT_FALSE(file.empty());
    const std::size_t cut = file.size() / 2;
    const std::u16string path = u"/m/a.flac";
    SplicedStream clean;
    clean.Bytes(file);
    std::unique_ptr<Decoder> reference = OpenDecoder(clean, path);
    ASSERT_TRUE(reference);
    const std::string whole = DecodeAll(*reference);

    {
        SplicedStream s;
        s.Bytes(file.substr(0, cut)).Zeros(kGiB / 4).Bytes(file.substr(cut));
        std::unique_ptr<Decoder> decoder = OpenDecoder(s, path);
        ASSERT_TRUE(decoder);
        const std::string pcm = DecodeAll(*decoder);
        // The blocks the cut runs through are silence (libFLAC keeps their time); every one behind
        // them plays in its place.
        ASSERT_EQ(pcm.size(), whole.size());
        std::size_t first = 0, last = pcm.size();
        while (first < pcm.size() && pcm[first] == whole[first]) ++first;
        while (last > first && pcm[last - 1] == whole[last - 1]) --last;
        EXPECT_LE(last - first, 3u * 4096 * 4) << first << " " << last;
    }
    {
        const std::int64_t stop = static_cast<std::int64_t>(cut) + (std::int64_t{64} << 20);
        SplicedStream s;
        s.Bytes(file.substr(0, cut)).Zeros(kGiB).Bytes(file.substr(cut)).StopAfter(stop);
        std::unique_ptr<Decoder> decoder = OpenDecoder(s, path);
        ASSERT_TRUE(decoder);
        const std::string pcm = DecodeAll(*decoder);
        EXPECT_LT(pcm.size(), whole.size() / 2 + 44100 * 4);
        EXPECT_LT(s.BytesRead(), stop + (std::int64_t{1} << 20));
    }
    EXPECT_FALSE(AreMediaReadsAborted());
}

}  // namespace
