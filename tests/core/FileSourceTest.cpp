/*
 * Checks that a source backed by a disk file and one backed by memory answer reads, seeks and size
 * queries by the same rules, and pins down where they differ. A test opens the source first, then
 * seeks and reads while comparing the position with the bytes received. The position is the state
 * that the calls share, so the order of the steps within a test matters. Further tests cover paths
 * that must not open, the text state, offsets beyond 32 bits, and how few system reads the block
 * buffer needs.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/io/FileSize.h"
#include "core/io/FileSource.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

namespace {

std::u16string Wide(const std::string& utf8) { return Utf8ToWide(utf8); }

// Reads from the current position to the end. The loop stops at 0 and also at a negative result,
// so an error ends it too.
std::string ReadAll(InputStream& s) {
    std::string out;
    // A small, odd size makes longer data take several reads that do not line up with its length.
    char buf[7];
    for (std::int64_t n; (n = s.Read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

}  // namespace

TEST(FileSource, MemorySeekStaysWithinZeroToSize) {
    FileSource source;
    std::uint8_t* block = nullptr;
    // The source hands out a pointer to its own block, and the test fills it after the open; later
    // reads see those bytes. The test does not free it.
    ASSERT_TRUE(source.OpenMemory(10, block));
    for (int i = 0; i < 10; ++i) block[i] = static_cast<std::uint8_t>('0' + i);

    ASSERT_TRUE(source.Seek(4, InputStream::kSeekFromStart));
    EXPECT_FALSE(source.Seek(11, InputStream::kSeekFromStart));
    EXPECT_FALSE(source.Seek(-1, InputStream::kSeekFromStart));
    // From position 4 this would lead to -1. The next line would lead to 11, one past the size of
    // 10.
    EXPECT_FALSE(source.Seek(-5, InputStream::kSeekFromPosition));
    EXPECT_FALSE(source.Seek(1, InputStream::kSeekFromEnd));
    EXPECT_FALSE(source.Seek(0, 3));
    EXPECT_EQ(source.GetPosition(), 4) << "a failed seek keeps the position";

    // The size itself is a valid position, although no byte lies there.
    ASSERT_TRUE(source.Seek(10, InputStream::kSeekFromStart));
    char c;
    EXPECT_EQ(source.Read(&c, 1), 0) << "a read at exactly the size gives nothing";
    // 10 - 3 = 7, so the bytes left are "789" and the read ends at 10 again. That is why the
    // following step of -10 lands exactly on 0.
    ASSERT_TRUE(source.Seek(-3, InputStream::kSeekFromEnd));
    EXPECT_EQ(ReadAll(source), "789");
    ASSERT_TRUE(source.Seek(-10, InputStream::kSeekFromPosition));
    EXPECT_EQ(source.GetPosition(), 0);
}

TEST(FileSource, BaseOffsetShiftsSeeksFromTheStartButNotTheSize) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", "0123456789abcdefghij");
    std::uint8_t* block = nullptr;
    FileSource disk, memory;
    ASSERT_TRUE(disk.Open(Wide(path)));
    ASSERT_TRUE(memory.OpenMemory(20, block));
    std::copy_n("0123456789abcdefghij", 20, block);

    // Both kinds of source run through the same steps, so their handling of the base offset cannot
    // drift apart.
    for (FileSource* s : {&disk, &memory}) {
        // Positions now count from byte 10: seeking to 0 reaches the "a", and GetPosition reports
        // 0 there.
        s->SetBaseOffset(10);
        ASSERT_TRUE(s->Seek(0, InputStream::kSeekFromStart));
        EXPECT_EQ(s->GetPosition(), 0);
        std::uint8_t b = 0;
        ASSERT_TRUE(s->ReadU8(b));
        EXPECT_EQ(b, 'a');
        EXPECT_EQ(s->GetSize(), 20) << "the size is the whole data";
        // Seeks from the end use the whole data: 20 - 2 = 18 in the data, which is reported as 18
        // - 10 = 8.
        ASSERT_TRUE(s->Seek(-2, InputStream::kSeekFromEnd));
        EXPECT_EQ(s->GetPosition(), 8);
        EXPECT_EQ(ReadAll(*s), "ij");
    }
}

TEST(FileSource, FixedWidthReadsTakeTheirByteOrderAndNeedAllBytes) {
    FileSource source;
    std::uint8_t* block = nullptr;
    ASSERT_TRUE(source.OpenMemory(7, block));
    const std::uint8_t bytes[7] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    std::copy_n(bytes, 7, block);

    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    // The first two bytes are 01 02, low byte first, which gives 0x0201. The next pair, 03 04, is
    // read high byte first and gives 0x0304.
    ASSERT_TRUE(source.ReadU16LE(u16));
    EXPECT_EQ(u16, 0x0201);
    ASSERT_TRUE(source.ReadU16BE(u16));
    EXPECT_EQ(u16, 0x0304);
    ASSERT_TRUE(source.Seek(0, InputStream::kSeekFromStart));
    ASSERT_TRUE(source.ReadU32LE(u32));
    EXPECT_EQ(u32, 0x04030201u);
    ASSERT_TRUE(source.Seek(0, InputStream::kSeekFromStart));
    ASSERT_TRUE(source.ReadU32BE(u32));
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_FALSE(source.ReadU32LE(u32)) << "three bytes left";
    EXPECT_EQ(u32, 0x01020304u) << "a failed read leaves the value";
    // Position 6 afterwards shows that the failed read used up the three remaining bytes: it moved
    // from 4 to 7, and the skip went back by one.
    ASSERT_TRUE(source.Skip(-1));
    EXPECT_EQ(source.GetPosition(), 6);
}

TEST(FileSource, OpenMemoryOfNothingFailsAndLeavesTheSourceClosed) {
    TempDir dir;
    FileSource source;
    // A file is opened first to show that a failed OpenMemory also closes what was open before.
    ASSERT_TRUE(source.Open(Wide(dir.Write("f", "abc"))));
    std::uint8_t* block = nullptr;
    EXPECT_FALSE(source.OpenMemory(0, block));
    EXPECT_FALSE(source.OpenMemory(-4, block));
    EXPECT_FALSE(source.IsOpen());
    EXPECT_EQ(source.GetSize(), 0);
    char c;
    EXPECT_EQ(source.Read(&c, 1), 0);
    EXPECT_FALSE(source.Seek(0, InputStream::kSeekFromStart));
}

TEST(FileSource, OnlyRegularFilesOpen) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    FileSource source;
    // A FIFO without a writer would block an ordinary open; it must fail at once.
    for (const std::string& path : {fifo, folder, std::string("/dev/null"), dir.File("missing")}) {
        EXPECT_FALSE(source.Open(Wide(path))) << path;
        EXPECT_FALSE(source.OpenAnsiPath(path)) << path;
    }
    EXPECT_FALSE(source.Open(u""));
    EXPECT_FALSE(source.OpenAnsiPath(""));
}

TEST(FileSource, PathsAreUtf8AndALoneSurrogateNamesNoFile) {
    TempDir dir;
    const std::string path = dir.Write("\xe4\xb8\xad\xe6\x96\x87.txt", "hi");  // 中文.txt
    FileSource source;
    ASSERT_TRUE(source.Open(Wide(path)));
    EXPECT_EQ(ReadAll(source), "hi");
    ASSERT_TRUE(source.OpenAnsiPath(path));

    // The replacement character's own file must not be opened in place of a bad path.
    const std::string replaced = dir.Write("\xef\xbf\xbd.txt", "wrong");
    std::u16string bad = Wide(dir.path());
    // A high surrogate without its partner has no UTF-8 form. A lossy conversion would put U+FFFD
    // in its place, whose bytes EF BF BD are exactly the name of the file just written.
    bad += char16_t(0xD800);
    bad += u".txt";
    EXPECT_FALSE(source.Open(bad));
}

TEST(FileSource, OpenAndCloseResetTheTextState) {
    TempDir dir;
    FileSource source;
    ASSERT_TRUE(source.Open(Wide(dir.Write("t", "\xef\xbb\xbfx"))));
    // -1 means that the start of the text has not been looked for yet.
    EXPECT_EQ(source.GetTextStart(), -1);
    EXPECT_EQ(source.DetectTextEncoding(), TextEncoding::Utf8);
    // The byte order mark takes three bytes, so the text begins at offset 3.
    EXPECT_EQ(source.GetTextStart(), 3);
    source.Close();
    EXPECT_EQ(source.GetTextEncoding(), TextEncoding::None);
    EXPECT_EQ(source.GetTextStart(), -1);
}

TEST(FileSource, SizesAndOffsetsPastFourGigabytes) {
    TempDir dir;
    const std::string path = dir.File("sparse.bin");
    // Larger than 2^32 = 4,294,967,296, so a size or offset cut to 32 bits would give a wrong
    // result.
    constexpr std::int64_t kSize = 5'000'000'000;
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate sets the length without storing data, and only the last byte is written, so
        // the file needs little disk space.
        const bool sized = ::ftruncate(fd, kSize) == 0 && ::pwrite(fd, "Z", 1, kSize - 1) == 1;
        ::close(fd);
        if (!sized) GTEST_SKIP() << "this file system cannot hold a sparse 5 GB file";
    }
    FileSource source;
    ASSERT_TRUE(source.Open(Wide(path)));
    EXPECT_EQ(source.GetSize(), kSize);
    source.SetBaseOffset(4'500'000'000);
    // 4,500,000,000 + 499,999,999 = 4,999,999,999, the offset of the final "Z".
    ASSERT_TRUE(source.Seek(499'999'999, InputStream::kSeekFromStart));
    EXPECT_EQ(source.GetPosition(), 499'999'999);
    std::uint8_t b = 0;
    ASSERT_TRUE(source.ReadU8(b));
    EXPECT_EQ(b, 'Z');

    std::int64_t size = -1;
    EXPECT_TRUE(TryGetFileSize(Wide(path), size));
    EXPECT_EQ(size, kSize);
}

TEST(FileSource, TryGetFileSizeCountsMemoryFilesAndGivesZeroOnFailure) {
    TempDir dir;
    std::int64_t size = -1;
    EXPECT_TRUE(TryGetFileSize(Wide(dir.Write("f", "12345")), size));
    EXPECT_EQ(size, 5);

    static const char kBlock[] = "memory";
    // The length 6 leaves out the terminating zero of the literal.
    ASSERT_TRUE(RegisterMemoryFile(u"KELVARO.TEST.SIZE", kBlock, 6));
    EXPECT_TRUE(TryGetFileSize(u"KELVARO.TEST.SIZE", size));
    EXPECT_EQ(size, 6);
    // The registration would otherwise outlast this test and be visible to others in the same
    // process.
    ASSERT_TRUE(UnregisterMemoryFile(u"KELVARO.TEST.SIZE"));

    // A value other than zero shows that the failing call really writes 0 instead of leaving the
    // argument alone.
    size = 99;
    EXPECT_FALSE(TryGetFileSize(Wide(dir.File("missing")), size));
    EXPECT_EQ(size, 0);
    size = 99;
    EXPECT_FALSE(TryGetFileSize(Wide(dir.path()), size)) << "a folder is not a file";
    EXPECT_EQ(size, 0);
}

// A disk file is read in blocks: what comes back is the file's bytes wherever reads of any size
// and seeks of every origin lead, and reading it through in small pieces, with seeks back and
// forth inside what was read, costs a few system reads instead of one per piece.
TEST(FileSource, DiskReadsGoThroughBlocksAndSeeksCostNoSystemRead) {
    TempDir dir;
    // The length is no multiple of 4096: 244 full pieces are followed by one of 579 bytes.
    std::string bytes(1'000'003, '\0');
    std::uint32_t x = 12345;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The top byte is
    // used because the low bits of this kind of generator repeat quickly.
    for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const std::string path = dir.Write("blocks.bin", bytes);

    FileSource source;
    ASSERT_TRUE(source.Open(Wide(path)));
    EXPECT_EQ(source.GetSize(), static_cast<std::int64_t>(bytes.size()));
    std::string got;
    char piece[4096];
    for (std::int64_t n; (n = source.Read(piece, sizeof piece)) > 0;) {
        got.append(piece, static_cast<std::size_t>(n));
        // Back over part of the piece and forward again: inside the block, no system read.
        ASSERT_TRUE(source.Seek(-n / 2, InputStream::kSeekFromPosition));
        // Both divisions round toward zero, so the two seeks cancel even for an odd n: the last
        // piece of 579 goes back 289 and forward 289.
        ASSERT_TRUE(source.Seek(n / 2, InputStream::kSeekFromPosition));
    }
    EXPECT_EQ(got, bytes);
    // 1 MB at most 128 KiB a time after a start of 16 KiB, and the read that finds the end.
    EXPECT_LE(source.SystemReads(), 16);

    struct Step {
        std::int64_t offset;
        int origin;
        std::int64_t count;
    };
    // The order matters, because steps relative to the position start where the previous read
    // ended. The second ends at 20, the third reads from 500,020 to 800,020, and the fourth goes
    // back to 100,020.
    const Step steps[] = {
        {-128, InputStream::kSeekFromEnd, 200},              // a tail tag: cut short at the end
        {10, InputStream::kSeekFromStart, 10},               // the head
        {500'000, InputStream::kSeekFromPosition, 300'000},  // larger than a block
        {-700'000, InputStream::kSeekFromPosition, 5},       // back into earlier data
        {999'990, InputStream::kSeekFromStart, 1},
        {0, InputStream::kSeekFromStart, 1'000'003},  // all of it in one read
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(source.Seek(s.offset, s.origin)) << s.offset;
        const std::int64_t at = source.GetPosition();
        std::string buffer(static_cast<std::size_t>(s.count), '\0');
        const std::int64_t n = source.Read(buffer.data(), s.count);
        // The first step starts at 1,000,003 - 128 = 999,875, so 128 of the 200 bytes asked for
        // can come back.
        const std::int64_t expected =
            std::min<std::int64_t>(s.count, static_cast<std::int64_t>(bytes.size()) - at);
        ASSERT_EQ(n, expected) << s.offset;
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(n)),
                  bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n)));
        EXPECT_EQ(source.GetPosition(), at + n);
    }
    EXPECT_FALSE(source.Seek(-1, InputStream::kSeekFromStart));
    // A memory source refuses such a seek. Here it succeeds, and the read that follows gives
    // nothing.
    EXPECT_TRUE(source.Seek(5, InputStream::kSeekFromEnd)) << "a file takes positions past its end";
    EXPECT_EQ(source.Read(piece, 1), 0);
}

// The size is taken at the open; bytes written behind it later are found by reads.
TEST(FileSource, ReadsFindWhatWasAppendedAfterTheOpen) {
    TempDir dir;
    const std::string path = dir.Write("growing.bin", "12345");
    FileSource source;
    ASSERT_TRUE(source.Open(Wide(path)));
    char buffer[16];
    // Asking for more than the file holds makes the source meet the end of the file before the
    // append.
    ASSERT_EQ(source.Read(buffer, 16), 5);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "678", 3), 3);
    ::close(fd);
    // The end met earlier must not be remembered as final: the read has to ask the system again.
    ASSERT_EQ(source.Read(buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "678");
    EXPECT_EQ(source.GetSize(), 8);
}
