#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io/FindFileNoCase.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/io/NativePath.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

namespace {

// The path found for `asked` (relative to the folder), relative again; "-" for none.
std::string Found(NoCaseFileFinder& finder, const TempDir& dir, const std::string& asked) {
    std::u16string found;
    if (!finder.Find(FromNativePath(dir.File(asked)), found)) {
        EXPECT_TRUE(found.empty()) << asked;
        return "-";
    }
    std::string path;
    EXPECT_TRUE(ToNativePath(found, path));
    EXPECT_EQ(path.rfind(dir.path(), 0), 0u) << path;
    return path.substr(dir.path().size());
}

TEST(FindFileNoCase, TheNameAsGivenFirstThenOneEqualWithoutCase) {
    struct Case {
        std::vector<std::string> files;
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {{"a.lrc", "A.LRC"}, "a.lrc", "a.lrc"},  // the exact name wins
        {{"A.LRC"}, "a.lrc", "A.LRC"},
        {{"Cover.JPG"}, "cover.jpg", "Cover.JPG"},
        {{"a.LRC", "A.lrc"}, "a.Lrc", "A.lrc"},                     // several: the first in byte order
        {{"d/lrc/x.Lrc"}, "d/LRC/x.lrc", "d/lrc/x.Lrc"},            // a folder differing in case too
        {{"D/Lrc/x.lrc"}, "d/LRC/x.lrc", "D/Lrc/x.lrc"},            // ... at every level
        {{"\xc3\x89t\xc3\xa9.lrc"}, "\xc3\xa9t\xc3\xa9.LRC", "-"},  // only A-Z fold: É is not é
        {{"\xe6\xad\x8c.LRC"}, "\xe6\xad\x8c.lrc", "\xe6\xad\x8c.LRC"},
        {{"\xd6\xd0.LRC"}, "\xd6\xd0.lrc", "\xd6\xd0.LRC"},  // a GBK name, no UTF-8: by its bytes
        {{"ab.lrc"}, "a.lrc", "-"},
        {{}, "missing/a.lrc", "-"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& file : c.files) dir.Write(file, "x");
        NoCaseFileFinder finder;
        EXPECT_EQ(Found(finder, dir, c.asked), c.found) << c.asked;
    }
}

TEST(FindFileNoCase, OnlyFilesAnswer) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("A.LRC"));
    std::filesystem::create_directories(dir.File("b.lrc"));
    dir.Write("B.LRC", "x");
    NoCaseFileFinder finder;
    EXPECT_EQ(Found(finder, dir, "a.lrc"), "-");
    EXPECT_EQ(Found(finder, dir, "b.lrc"), "B.LRC");  // the exact name is a folder: the file wins
    std::u16string found;
    EXPECT_FALSE(finder.Find(u"", found));
    EXPECT_FALSE(finder.Find(Utf8ToWide(dir.path()), found));
}

TEST(FindFileNoCase, ReadsEachFolderOnceAndNoneForAnExactName) {
    TempDir dir;
    dir.Write("exact.lrc", "x");
    dir.Write("A.LRC", "x");
    dir.Write("sub/B.LRC", "x");
    NoCaseFileFinder finder;
    EXPECT_EQ(Found(finder, dir, "exact.lrc"), "exact.lrc");
    EXPECT_EQ(finder.FoldersRead(), 0);
    EXPECT_EQ(Found(finder, dir, "none.lrc"), "-");
    EXPECT_EQ(Found(finder, dir, "a.lrc"), "A.LRC");
    EXPECT_EQ(finder.FoldersRead(), 1);
    // The sub-folder's own listing, and its parent's again from the cache.
    EXPECT_EQ(Found(finder, dir, "SUB/b.lrc"), "sub/B.LRC");
    EXPECT_EQ(Found(finder, dir, "SUB/c.lrc"), "-");
    EXPECT_EQ(finder.FoldersRead(), 2);
}

TEST(FindFileNoCase, ARegisteredMemoryFileCountsAsItsExactName) {
    const std::u16string name = u"/no/such/folder/MEMORY.LRC";
    const char data[] = "x";
    ASSERT_TRUE(RegisterMemoryFile(name, data, 1));
    std::u16string found;
    EXPECT_TRUE(FindFileNoCase(name, found));
    EXPECT_EQ(found, name);
    EXPECT_FALSE(FindFileNoCase(u"/no/such/folder/memory.lrc", found));
    UnregisterMemoryFile(name);
}

}  // namespace
