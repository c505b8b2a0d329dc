#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/decoders/mp4/Mp4Reader.h"

// The MP4 reader on box structures written here: where moov lies, 64-bit sizes, the sample
// tables (constant sizes, chunk runs, 32- and 64-bit chunk offsets), and damaged counts.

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
