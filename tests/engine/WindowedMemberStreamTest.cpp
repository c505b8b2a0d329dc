#include <gtest/gtest.h>

#include <string>

#include "core/text/TextConvert.h"
#include "engine/input/WindowedMemberStream.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TrackInfo.h"
#include "tests/engine/CodecFiles.h"
#include "tests/support/StreamOverBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ZipWriter.h"

// A member read for its tags is held within a fixed amount of memory whatever its size: its head,
// and a window that follows the reads to its end. What left the window is extracted again, within
// a budget.

namespace {

constexpr std::int64_t kMid1 = WindowedMemberStream::kHeadBytes + 10;
constexpr std::int64_t kMid2 = std::int64_t{30} << 20;

std::string Member(std::size_t size) {
    std::string data(size, '\0');
    data.replace(0, 4, "HEAD");
    if (size > static_cast<std::size_t>(kMid2) + 4) {
        data.replace(static_cast<std::size_t>(kMid1), 4, "MID1");
        data.replace(static_cast<std::size_t>(kMid2), 4, "MID2");
    }
    data.replace(size - 128, 3, "TAG");
    data.replace(size - 4, 4, "LAST");
    return data;
}

std::string Read(WindowedMemberStream& s, std::int64_t at, std::int64_t n) {
    std::string out(static_cast<std::size_t>(n), '\0');
    if (!s.Seek(at, InputStream::kSeekFromStart)) return "<no seek>";
    out.resize(static_cast<std::size_t>(s.ReadFully(out.data(), n)));
    return out;
}

TEST(WindowedMemberStream, ALargeMemberIsReadAtItsHeadAndItsEndWithinItsMemory) {
    TempDir dir;
    const std::size_t size = 40u << 20;
    const std::string data = Member(size);
    const std::string zip = dir.Write("a.zip", MakeZip({{"big.mp3", data}, {"small.mp3", Member(1000)}}));

    WindowedMemberStream big;
    ASSERT_TRUE(big.Open(Utf8ToWide(zip), u"big.mp3")) << big.OpenError();
    EXPECT_EQ(big.GetSize(), static_cast<std::int64_t>(size));
    EXPECT_EQ(Read(big, 0, 4), "HEAD");
    const auto end = static_cast<std::int64_t>(size);
    EXPECT_EQ(Read(big, end - 128, 128), data.substr(size - 128));
    EXPECT_LE(big.HeldBytes(), WindowedMemberStream::kHeadBytes + WindowedMemberStream::kWindowBytes);
    // The head stays; what left the window is extracted again from the start (the first frames
    // behind a large leading tag, read after the tags at the end), and so is the end after it.
    EXPECT_EQ(Read(big, 0, 4), "HEAD");
    EXPECT_EQ(Read(big, kMid1, 4), "MID1");
    EXPECT_EQ(Read(big, end - 4, 8), "LAST");
    EXPECT_EQ(Read(big, kMid2, 4), "MID2");
    EXPECT_EQ(Read(big, end - 4, 8), "LAST");
    EXPECT_LE(big.HeldBytes(), WindowedMemberStream::kHeadBytes + WindowedMemberStream::kWindowBytes);
    // Past the budget for extracting again, what left the window reads as the end.
    static_assert(kMid1 + kMid2 <= WindowedMemberStream::kRestartBytes);
    static_assert(kMid1 + 2 * kMid2 > WindowedMemberStream::kRestartBytes);
    EXPECT_EQ(Read(big, kMid2, 4), "");
    EXPECT_EQ(Read(big, 0, 4), "HEAD");

    // A member that fits is held whole and reads anywhere, in any order.
    WindowedMemberStream small;
    ASSERT_TRUE(small.Open(Utf8ToWide(zip), u"small.mp3")) << small.OpenError();
    EXPECT_EQ(Read(small, 1000 - 4, 4), "LAST");
    EXPECT_EQ(Read(small, 0, 1000), Member(1000));
}

TEST(WindowedMemberStream, ADamagedOrMissingMemberHandsOutNothingItCannotVouchFor) {
    TempDir dir;
    const std::size_t size = 20u << 20;
    std::string zip = MakeZip({{"big.mp3", Member(size)}});
    ASSERT_TRUE(EditZipMember(zip, 0, ZipMemberEdit{.crc = 0x12345678u}));
    const std::string path = dir.Write("a.zip", zip);

    WindowedMemberStream damaged;
    ASSERT_TRUE(damaged.Open(Utf8ToWide(path), u"big.mp3")) << damaged.OpenError();
    EXPECT_EQ(Read(damaged, 0, 4), "HEAD");
    EXPECT_EQ(Read(damaged, static_cast<std::int64_t>(size) - 4, 4), "") << "the check sum is wrong";

    WindowedMemberStream missing;
    EXPECT_FALSE(missing.Open(Utf8ToWide(path), u"other.mp3"));
    EXPECT_FALSE(missing.OpenError().empty());

    WindowedMemberStream aborted;
    ASSERT_TRUE(aborted.Open(Utf8ToWide(path), u"big.mp3"));
    aborted.Abort();
    EXPECT_EQ(Read(aborted, 0, 4), "");
}

std::string BigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::int32_t TagDurationMs(InputStream& stream, const std::u16string& path) {
    TrackInfo info;
    TagExtrasSink sink;
    ReadTagsFromStream(stream, path, &info, &sink);
    return info.durationMs;
}

// An MP3 whose ID3v2 tag holds a cover larger than the head, in a member larger than the head and
// the window: its frames are read behind the tags at its end, and its duration is the plain
// file's.
TEST(WindowedMemberStream, AnMp3BehindALargeCoverGetsTheDurationOfThePlainFile) {
    TempDir dir;
    WavOptions o;
    o.rate = 8000;
    o.channels = 1;
    const std::string wav = dir.Write("in.wav", MakeWav(o, MakeTestPcm(80000, 1, 16, 2)));
    ASSERT_TRUE(RunTool("lame --quiet -t -b 32 '" + wav + "' '" + dir.File("a.mp3") + "'"));
    const std::string piece = ReadWholeFile(dir.File("a.mp3"));  // 10 s of frames, no tag
    std::string frames;
    while (frames.size() < (std::size_t{9} << 20)) frames += piece;
    const std::string cover = std::string("\x00image/jpeg\x00\x03\x00", 14) + std::string(9000000, '\xAB');
    const std::string frame = "APIC" + BigEndian32(static_cast<std::uint32_t>(cover.size())) + std::string(2, '\0') + cover;
    const auto bodySize = static_cast<std::uint32_t>(frame.size());
    std::string syncsafe;
    for (int shift = 21; shift >= 0; shift -= 7) syncsafe += static_cast<char>((bodySize >> shift) & 0x7F);
    const std::string mp3 = std::string("ID3\x03\x00\x00", 6) + syncsafe + frame + frames;
    ASSERT_GT(static_cast<std::int64_t>(mp3.size()), WindowedMemberStream::kHeadBytes + WindowedMemberStream::kWindowBytes);

    auto plain = StreamOverBytes(mp3);
    const std::int32_t duration = TagDurationMs(*plain, u"a.mp3");
    ASSERT_GT(duration, 2000000);
    const std::string zip = dir.Write("a.zip", MakeZip({{"a.mp3", mp3}}));
    WindowedMemberStream member;
    ASSERT_TRUE(member.Open(Utf8ToWide(zip), u"a.mp3")) << member.OpenError();
    EXPECT_EQ(TagDurationMs(member, u"a.mp3"), duration);
    EXPECT_LE(member.HeldBytes(), WindowedMemberStream::kHeadBytes + WindowedMemberStream::kWindowBytes);
}

}  // namespace
