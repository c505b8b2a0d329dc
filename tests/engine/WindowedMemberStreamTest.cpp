#include <gtest/gtest.h>

#include <string>

#include "core/text/TextConvert.h"
#include "engine/input/WindowedMemberStream.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

// A member read for its tags is held within a fixed amount of memory whatever its size: its head,
// and a window that follows the reads to its end.

namespace {

std::string Member(std::size_t size) {
    std::string data(size, '\0');
    data.replace(0, 4, "HEAD");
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
    EXPECT_EQ(Read(big, static_cast<std::int64_t>(size) - 128, 128), data.substr(size - 128));
    EXPECT_LE(big.HeldBytes(), WindowedMemberStream::kHeadBytes + WindowedMemberStream::kWindowBytes);
    // The head stays; what left the window reads as the end.
    EXPECT_EQ(Read(big, 0, 4), "HEAD");
    EXPECT_EQ(Read(big, WindowedMemberStream::kHeadBytes + 10, 16), "");
    EXPECT_EQ(Read(big, static_cast<std::int64_t>(size) - 4, 8), "LAST");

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

}  // namespace
