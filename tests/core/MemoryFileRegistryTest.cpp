/*
 * Checks the table of memory blocks that can stand in for files, and that FileSource looks there
 * before it goes to disk. The registry is reached through free functions, so its entries are
 * shared by the whole process and each test removes those it adds. A block is registered under a
 * path, found or opened by exactly that path, and unregistered again.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/io/FileSource.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

namespace {

// Gathers the stream in pieces of up to 64 bytes until Read returns zero or less, so a read error
// ends the text just as the end of the file does.
std::string ReadAll(InputStream& s) {
    std::string out;
    char buf[64];
    for (std::int64_t n; (n = s.Read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

// FNV-1a over the UTF-16LE bytes: the 32-bit key a path hash would give.
std::uint32_t PathKey(std::u16string_view path) {
    std::uint32_t h = 0x811C9DC5;
    for (char16_t c : path) {
        // The low byte goes in first, so 'a' feeds 0x61 and then 0x00; the product wraps at 32
        // bits, as the hash needs.
        for (unsigned b : {unsigned(c & 0xFF), unsigned(c >> 8)}) h = (h ^ b) * 16777619u;
    }
    return h;
}

}  // namespace

TEST(MemoryFileRegistry, RegisteredBlockWinsOverTheDiskFileUntilUnregistered) {
    TempDir dir;
    const std::u16string path = Utf8ToWide(dir.Write("lyric.lrc", "from disk"));
    static const char kBlock[] = "from memory";
    // The size leaves out the terminating zero, which would otherwise be read as a twelfth byte.
    ASSERT_TRUE(RegisterMemoryFile(path, kBlock, sizeof kBlock - 1));

    FileSource source;
    ASSERT_TRUE(source.Open(path));
    EXPECT_EQ(ReadAll(source), "from memory");
    source.Close();

    ASSERT_TRUE(UnregisterMemoryFile(path));
    // With the entry gone, the same path reaches the file on disk, which the registration left
    // unchanged.
    ASSERT_TRUE(source.Open(path));
    EXPECT_EQ(ReadAll(source), "from disk");
}

TEST(MemoryFileRegistry, RegisteringTwiceKeepsOneEntryWithTheSecondBlock) {
    static const char kFirst[] = "first";
    static const char kSecond[] = "second";
    const std::u16string path = u"KELVARO.CORE.CUE";
    ASSERT_TRUE(RegisterMemoryFile(path, kFirst, 5));
    ASSERT_TRUE(RegisterMemoryFile(path, kSecond, 6));

    MemoryFile found;
    ASSERT_TRUE(FindMemoryFile(path, found));
    // The address itself is compared: the registry hands back the caller's block and not a copy,
    // so a block must outlive its entry. That is why the blocks here are static.
    EXPECT_EQ(found.data, reinterpret_cast<const std::uint8_t*>(kSecond));
    EXPECT_EQ(found.size, 6);

    ASSERT_TRUE(UnregisterMemoryFile(path));
    EXPECT_FALSE(IsMemoryFile(path)) << "one removal leaves nothing behind";
    EXPECT_FALSE(UnregisterMemoryFile(path));
}

TEST(MemoryFileRegistry, KeyedByTheExactPathNotByItsHash) {
    // These two paths share their 32-bit FNV-1a key; a disk path must never open a memory block
    // registered under another path.
    const std::u16string registered = u"/music/a639598.cue";
    const std::u16string other = u"/music/a1083974.cue";
    // If the two keys differed, the checks below would no longer show that the lookup goes beyond
    // the hash.
    ASSERT_EQ(PathKey(registered), PathKey(other));

    static const char kBlock[] = "x";
    ASSERT_TRUE(RegisterMemoryFile(registered, kBlock, 1));
    EXPECT_TRUE(IsMemoryFile(registered));
    EXPECT_FALSE(IsMemoryFile(other));
    EXPECT_FALSE(IsMemoryFile(u"/MUSIC/A639598.CUE")) << "no case folding";
    EXPECT_FALSE(IsMemoryFile(u"/music//a639598.cue")) << "no normalisation";
    ASSERT_TRUE(UnregisterMemoryFile(registered));
}

TEST(MemoryFileRegistry, RefusesWhatCouldNotBeRead) {
    static const char kBlock[] = "x";
    EXPECT_FALSE(RegisterMemoryFile(u"", kBlock, 1));
    // A null block is refused only because it claims 5 bytes; with size 0 it is accepted further
    // down.
    EXPECT_FALSE(RegisterMemoryFile(u"KELVARO.TEST.NULL", nullptr, 5));
    EXPECT_FALSE(RegisterMemoryFile(u"KELVARO.TEST.NEG", kBlock, -1));
    EXPECT_FALSE(UnregisterMemoryFile(u""));
    EXPECT_FALSE(IsMemoryFile(u""));

    // An empty block is a file of size 0.
    ASSERT_TRUE(RegisterMemoryFile(u"KELVARO.TEST.EMPTY", nullptr, 0));
    FileSource source;
    ASSERT_TRUE(source.Open(u"KELVARO.TEST.EMPTY"));
    EXPECT_EQ(source.GetSize(), 0);
    EXPECT_EQ(ReadAll(source), "");
    source.Close();
    ASSERT_TRUE(UnregisterMemoryFile(u"KELVARO.TEST.EMPTY"));
}
