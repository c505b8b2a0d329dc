#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/decoders/mp4/Mp4Reader.h"
#include "library/tags/Mp4Ilst.h"
#include "library/tags/TrackInfo.h"
#include "tests/support/LargeSyntheticStream.h"

// The MP4 reader on box structures written here: where moov lies, 64-bit sizes, the sample
// tables (constant sizes, chunk runs, 32- and 64-bit chunk offsets), movie fragments (with the
// length the tag reader gives them), and damaged counts.

namespace {

std::string U32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}
std::string U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v >> 32)) + U32(static_cast<std::uint32_t>(v)); }
std::string Box(const std::string& type, const std::string& body) { return U32(8 + body.size()) + type + body; }
std::string FullBox(const std::string& type, const std::string& body) { return Box(type, U32(0) + body); }

std::string Table(const std::vector<std::vector<std::uint32_t>>& rows) {
    std::string s = U32(static_cast<std::uint32_t>(rows.size()));
    for (const auto& row : rows)
        for (const std::uint32_t v : row) s += U32(v);
    return s;
}

std::string Mdhd(std::uint32_t scale, std::uint32_t duration) {
    return FullBox("mdhd", U32(0) + U32(0) + U32(scale) + U32(duration) + std::string(4, '\0'));
}

struct Memory {
    std::string bytes;
    std::size_t at = 0;
};

Mp4Reader Open(Memory& m) {
    Mp4Reader reader;
    Mp4Reader::Callbacks calls;
    calls.user = &m;
    calls.read = [](void* user, void* buffer, std::int64_t count) -> std::int64_t {
        auto& mem = *static_cast<Memory*>(user);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), mem.bytes.size() - std::min(mem.at, mem.bytes.size()));
        std::memcpy(buffer, mem.bytes.data() + mem.at, n);
        mem.at += n;
        return static_cast<std::int64_t>(n);
    };
    calls.seek = [](void* user, std::int64_t position) {
        auto& mem = *static_cast<Memory*>(user);
        if (position < 0 || static_cast<std::size_t>(position) > mem.bytes.size()) return false;
        mem.at = static_cast<std::size_t>(position);
        return true;
    };
    reader.Open(calls);
    return reader;
}

// One track with the given sample tables.
std::string Trak(const std::string& stbl) {
    return Box("trak", Box("mdia", Mdhd(44100, 441000) + Box("minf", Box("stbl", stbl))));
}

TEST(Mp4Reader, FindsMoovBehindMdatAndPassesA64BitBox) {
    Memory m;
    const std::string stbl = FullBox("stts", Table({{30, 1024}})) + FullBox("stsz", U32(371) + U32(30)) +
                             FullBox("stsc", Table({{1, 10, 1}, {3, 5, 1}})) +
                             FullBox("stco", Table({{1000}, {5000}, {9000}, {13000}}));
    // ftyp, a 64-bit sized free box, mdat, then moov.
    m.bytes = Box("ftyp", "M4A " + U32(0)) + U32(1) + "free" + U64(16 + 7) + std::string(7, 'x') +
              Box("mdat", std::string(100, '\0')) + Box("moov", Trak(stbl));
    Mp4Reader r = Open(m);
    ASSERT_TRUE(r.SawMoov());
    ASSERT_EQ(r.TrackCount(), 1u);
    EXPECT_EQ(r.NumSamples(0), 30u);
    EXPECT_EQ(r.Track(0).timeScale, 44100u);
    EXPECT_EQ(r.Track(0).duration, 441000u);

    // stsc (1, 10) and (3, 5): samples 0-9 in chunk 1, 10-19 in chunk 2, 20-24 in chunk 3,
    // 25-29 in chunk 4; every sample is 371 bytes.
    struct Where {
        std::uint64_t sample, offset;
    };
    for (const Where& w : {Where{0, 1000}, Where{9, 1000 + 9 * 371}, Where{10, 5000}, Where{19, 5000 + 9 * 371},
                           Where{20, 9000}, Where{24, 9000 + 4 * 371}, Where{25, 13000}, Where{29, 13000 + 4 * 371}}) {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        ASSERT_TRUE(r.LocateSample(0, w.sample, offset, size)) << w.sample;
        EXPECT_EQ(offset, w.offset) << w.sample;
        EXPECT_EQ(size, 371u);
    }
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    EXPECT_FALSE(r.LocateSample(0, 30, offset, size));
}

TEST(Mp4Reader, FindSampleWalksTheTimeTableAndEndsAtItsEnd) {
    Memory m;
    const std::string stbl = FullBox("stts", Table({{10, 1024}, {2, 512}})) +
                             FullBox("stts", Table({{1, 99}}));  // a second stts is ignored
    m.bytes = Box("ftyp", "M4A ") + Box("moov", Trak(stbl));
    Mp4Reader r = Open(m);
    ASSERT_EQ(r.TrackCount(), 1u);
    EXPECT_EQ(r.NumSamples(0), 12u);
    std::uint64_t skip = 0;
    EXPECT_EQ(r.FindSample(0, 0, skip), 0);
    EXPECT_EQ(r.FindSample(0, 1500, skip), 1);
    EXPECT_EQ(skip, 1500u - 1024u);
    EXPECT_EQ(r.FindSample(0, 10 * 1024 + 600, skip), 11);
    EXPECT_EQ(skip, 88u);
    EXPECT_EQ(r.FindSample(0, 10 * 1024 + 2 * 512, skip), -1);  // exactly at the end
}

TEST(Mp4Reader, ReadsSampleSizeTablesAnd64BitChunkOffsets) {
    Memory m;
    const std::string stbl = FullBox("stts", Table({{3, 1024}})) +
                             FullBox("stsz", U32(0) + U32(3) + U32(5) + U32(6) + U32(7)) +
                             FullBox("stsc", Table({{1, 3, 1}})) + FullBox("co64", U32(1) + U64(0x100000000ull));
    m.bytes = Box("ftyp", "M4A ") + Box("moov", Trak(stbl));
    Mp4Reader r = Open(m);
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    ASSERT_TRUE(r.LocateSample(0, 2, offset, size));
    EXPECT_EQ(offset, 0x100000000ull + 11);
    EXPECT_EQ(size, 7u);
}

TEST(Mp4Reader, CountsAreBoundedByTheirBox) {
    Memory m;
    // Tables that claim four billion entries but hold two.
    const std::string stbl = FullBox("stts", U32(0xFFFFFFFF) + U32(1) + U32(1024) + U32(1) + U32(1024)) +
                             FullBox("stsz", U32(0) + U32(0xFFFFFFFF) + U32(10) + U32(20)) +
                             FullBox("stco", U32(0xFFFFFFFF) + U32(64));
    m.bytes = Box("ftyp", "M4A ") + Box("moov", Trak(stbl));
    Mp4Reader r = Open(m);
    ASSERT_EQ(r.TrackCount(), 1u);
    EXPECT_EQ(r.Track(0).sttsCounts.size(), 2u);
    EXPECT_EQ(r.Track(0).sampleSizes.size(), 2u);
    EXPECT_EQ(r.Track(0).chunkOffsets.size(), 1u);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(r.ReadSample(0, 5, out), 0u);
}

// A fragmented file's head: track 1 with empty sample tables, and the fragments' defaults.
std::string FragmentedMoov(std::uint32_t defaultDuration, std::uint32_t defaultSize) {
    const std::string tkhd = FullBox("tkhd", U32(0) + U32(0) + U32(1) + std::string(72, '\0'));
    const std::string stbl =
        FullBox("stts", U32(0)) + FullBox("stsz", U32(0) + U32(0)) + FullBox("stco", U32(0));
    const std::string hdlr = FullBox("hdlr", U32(0) + "soun" + std::string(13, '\0'));
    const std::string trak =
        Box("trak", tkhd + Box("mdia", Mdhd(44100, 0) + hdlr + Box("minf", Box("stbl", stbl))));
    const std::string trex =
        FullBox("trex", U32(1) + U32(1) + U32(defaultDuration) + U32(defaultSize) + U32(0));
    return Box("moov", trak + Box("mvex", trex));
}

std::string Trun(std::uint32_t flags, std::uint32_t count, const std::string& fields) {
    return Box("trun", U32(flags) + U32(count) + fields);
}

// A moof of one traf (tfhd with the given flags and fields, then the truns) and its mdat. A trun's
// data offset (its first field, with flag 1) is given from the start of the mdat's data.
std::string Fragment(std::uint32_t tfhdFlags, const std::string& tfhdFields, std::vector<std::string> truns,
                     const std::string& data) {
    auto moof = [&] {
        std::string traf = Box("tfhd", U32(tfhdFlags) + U32(1) + tfhdFields);
        for (const std::string& trun : truns) traf += trun;
        return Box("moof", FullBox("mfhd", U32(1)) + Box("traf", traf));
    };
    const std::uint32_t dataStart = static_cast<std::uint32_t>(moof().size() + 8);
    for (std::string& trun : truns) {
        const auto flags = static_cast<std::uint8_t>(trun[11]);
        if (!(flags & 1)) continue;
        std::uint32_t v = 0;
        for (int i = 16; i < 20; ++i) v = v << 8 | static_cast<std::uint8_t>(trun[i]);
        trun.replace(16, 4, U32(v + dataStart));
    }
    return moof() + Box("mdat", data);
}

std::string Sample(std::uint32_t i, std::uint32_t size) {
    return std::string(size, static_cast<char>('a' + i % 26));
}

TEST(Mp4Reader, ReadsTheSamplesOfMovieFragments) {
    Memory m;
    m.bytes = Box("ftyp", "iso5") + FragmentedMoov(1024, 7);
    // 1. Offsets from the moof (the first traf's base), durations and sizes per sample.
    m.bytes += Fragment(
        0, "", {Trun(0x301, 3, U32(0) + U32(1024) + U32(3) + U32(1024) + U32(4) + U32(1024) + U32(5))},
        Sample(0, 3) + Sample(1, 4) + Sample(2, 5));
    // 2. Default base is the moof, the trex's size, two runs (the second follows the first).
    m.bytes += Fragment(0x020000, "", {Trun(0x101, 2, U32(0) + U32(1024) + U32(512)), Trun(0, 1, "")},
                        Sample(3, 7) + Sample(4, 7) + Sample(5, 7));
    // 3. A 64-bit base offset in the tfhd (here the mdat's data), its own default duration and size.
    const std::string third =
        Fragment(0x19, U64(0) + U32(2048) + U32(9), {Trun(0, 2, "")}, Sample(6, 9) + Sample(7, 9));
    const std::uint64_t base = m.bytes.size() + third.size() - 18;
    m.bytes += Fragment(0x19, U64(base) + U32(2048) + U32(9), {Trun(0, 2, "")}, Sample(6, 9) + Sample(7, 9));

    Mp4Reader r = Open(m);
    ASSERT_EQ(r.TrackCount(), 1u);
    EXPECT_EQ(r.NumSamples(0), 8u);
    EXPECT_EQ(r.Track(0).duration, 1024u * 5 + 512 + 2048 * 2);
    std::vector<std::uint8_t> out;
    const std::uint32_t sizes[] = {3, 4, 5, 7, 7, 7, 9, 9};
    for (std::uint32_t i = 0; i < 8; ++i) {
        ASSERT_EQ(r.ReadSample(0, i, out), sizes[i]) << i;
        EXPECT_EQ(std::string(out.begin(), out.end()), Sample(i, sizes[i])) << i;
    }
    EXPECT_EQ(r.ReadSample(0, 8, out), 0u);
    std::uint64_t skip = 0;
    EXPECT_EQ(r.FindSample(0, 1024 * 4 + 600, skip), 5);
    EXPECT_EQ(skip, 88u);
    EXPECT_EQ(r.FindSample(0, 1024 * 5 + 512 + 2048 + 1, skip), 7);

    // The tags add up the same length.
    LargeSyntheticStream stream(m.bytes, LargeSyntheticStream::Filler::Zeros,
                                static_cast<std::int64_t>(m.bytes.size()));
    TrackInfo info;
    ReadMp4Tags(stream, info, nullptr);
    EXPECT_EQ(info.durationMs, (1024 * 5 + 512 + 2048 * 2) * 1000 / 44100);
}

TEST(Mp4Reader, FragmentRunsOfManySizesAreFoundWhole) {
    // A run longer than the pieces it is kept in, with sizes that differ.
    Memory m;
    m.bytes = Box("ftyp", "iso5") + FragmentedMoov(1024, 0);
    const std::uint32_t n = 700;
    std::string fields = U32(0), data;
    for (std::uint32_t i = 0; i < n; ++i) {
        fields += U32(1 + i % 5);
        data += Sample(i, 1 + i % 5);
    }
    m.bytes += Fragment(0, "", {Trun(0x201, n, fields)}, data);
    Mp4Reader r = Open(m);
    ASSERT_EQ(r.NumSamples(0), n);
    std::vector<std::uint8_t> out;
    for (const std::uint32_t i : {0u, 255u, 256u, 511u, 512u, 699u}) {
        ASSERT_EQ(r.ReadSample(0, i, out), 1 + i % 5) << i;
        EXPECT_EQ(std::string(out.begin(), out.end()), Sample(i, 1 + i % 5)) << i;
    }
}

TEST(Mp4Reader, FragmentCountsAreBoundedAndForeignTracksIgnored) {
    Memory m;
    m.bytes = Box("ftyp", "iso5") + FragmentedMoov(1024, 4);
    // Sizes for four billion samples, two given; a traf of track 9, which the file lacks.
    m.bytes += Fragment(0, "", {Trun(0x200, 0xFFFFFFFF, U32(4) + U32(4))}, std::string(8, 'x'));
    m.bytes += Box("moof", Box("traf", Box("tfhd", U32(0) + U32(9)) + Trun(0, 5, ""))) + Box("mdat", "");
    // A run of neither sizes nor a default size gives empty samples.
    m.bytes += Fragment(0x10, U32(0), {Trun(0, 3, "")}, "");
    // A track that begins inside a track fragment, between its header and its run (the tracks
    // then move in memory).
    m.bytes += Box("moof", Box("traf", Box("tfhd", U32(0) + U32(1)) + Box("trak", "") + Trun(0, 1, ""))) +
               Box("mdat", "abcd");
    Mp4Reader r = Open(m);
    EXPECT_EQ(r.NumSamples(0), 2u + 3 + 1);
    std::vector<std::uint8_t> empty;
    EXPECT_EQ(r.ReadSample(0, 3, empty), 0u);
    LargeSyntheticStream stream(m.bytes, LargeSyntheticStream::Filler::Zeros,
                                static_cast<std::int64_t>(m.bytes.size()));
    TrackInfo info;
    ReadMp4Tags(stream, info, nullptr);
    EXPECT_EQ(info.durationMs, 6 * 1024 * 1000 / 44100);
    // Entries of nothing claiming four billion samples: only as many as a track may have.
    Memory big;
    big.bytes =
        Box("ftyp", "iso5") + FragmentedMoov(1024, 4) + Fragment(0, "", {Trun(0, 0xFFFFFFFF, "")}, "");
    Mp4Reader b = Open(big);
    EXPECT_EQ(b.NumSamples(0), Mp4Reader::kMaxFragmentSamples);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(b.ReadSample(0, Mp4Reader::kMaxFragmentSamples - 1, out), 0u);  // beyond the file
}

TEST(Mp4Reader, ReadsTheAacConfigurationOfAnMp4aEntry) {
    Memory m;
    const std::string config = "\x12\x10";
    const std::string esds = FullBox("esds", std::string("\x03\x19", 2) + std::string(3, '\0') + "\x04\x11" +
                                                 "\x40" + U32(0x15000000) + U32(128000) + U32(96000) + "\x05\x02" +
                                                 config);
    const std::string mp4a = Box("mp4a", std::string(6, '\0') + std::string("\0\1", 2) + std::string(8, '\0') +
                                             std::string("\0\2\0\x10", 4) + U32(0) + std::string("\xAC\x44\0\0", 4) +
                                             esds);
    const std::string stbl = FullBox("stsd", U32(1) + mp4a);
    m.bytes = Box("ftyp", "M4A ") + Box("moov", Trak(stbl));
    Mp4Reader r = Open(m);
    ASSERT_EQ(r.TrackCount(), 1u);
    const Mp4Track& t = r.Track(0);
    EXPECT_EQ(t.type, Mp4Track::kAudio);
    EXPECT_EQ(t.channels, 2);
    EXPECT_EQ(t.sampleRate, 44100);
    EXPECT_EQ(t.objectType, 0x40);
    EXPECT_EQ(t.avgBitrate, 96000u);
    EXPECT_EQ(std::string(r.DecoderConfig(0).begin(), r.DecoderConfig(0).end()), config);
}

}  // namespace
