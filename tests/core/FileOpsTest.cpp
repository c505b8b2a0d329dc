/*
 * Checks folder detection and forced deletion on real files, links and folders, including the case
 * where the system refuses the removal. The deletion tests look at both the returned flag and the
 * state left on disk, since a refused deletion must change nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/text/TextConvert.h"
#include "core/util/FileOps.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

TEST(IsDirectory, FoldersAndLinksToFolders) {
    TempDir dir;
    fs::create_directory(dir.File("\u97f3\u4e50"));  // 音乐
    dir.Write("file.mp3", "x");
    fs::create_directory_symlink(dir.File("\u97f3\u4e50"), dir.File("link"));
    fs::create_symlink(dir.File("file.mp3"), dir.File("filelink"));

    EXPECT_TRUE(IsDirectory(Utf8ToWide(dir.path())));
    EXPECT_TRUE(IsDirectory(Utf8ToWide(dir.File("\u97f3\u4e50"))));
    // Links are followed: a link to a folder counts as a folder, a link to a file does not.
    EXPECT_TRUE(IsDirectory(Utf8ToWide(dir.File("link"))));
    EXPECT_FALSE(IsDirectory(Utf8ToWide(dir.File("file.mp3"))));
    EXPECT_FALSE(IsDirectory(Utf8ToWide(dir.File("filelink"))));
    EXPECT_FALSE(IsDirectory(Utf8ToWide(dir.File("missing"))));
    EXPECT_FALSE(IsDirectory(u""));
}

TEST(DeleteFileForced, RemovesFilesAndLinksButNotFolders) {
    TempDir dir;
    const std::string plain = dir.Write("plain", "x");
    const std::string readOnly = dir.Write("read-only", "x");
    ::chmod(readOnly.c_str(), 0444);
    const std::string target = dir.Write("target", "x");
    fs::create_symlink(target, dir.File("link"));
    fs::create_directory(dir.File("folder"));

    EXPECT_TRUE(DeleteFileForced(Utf8ToWide(plain)));
    // On POSIX systems, removing a file needs write permission on its folder, not on the file, so
    // mode 0444 is no obstacle here.
    EXPECT_TRUE(DeleteFileForced(Utf8ToWide(readOnly)));
    EXPECT_TRUE(DeleteFileForced(Utf8ToWide(dir.File("link"))));
    EXPECT_FALSE(fs::exists(plain));
    EXPECT_FALSE(fs::exists(readOnly));
    EXPECT_FALSE(fs::is_symlink(dir.File("link")));
    EXPECT_TRUE(fs::exists(target));  // the link went, not what it pointed to

    EXPECT_FALSE(DeleteFileForced(Utf8ToWide(dir.File("folder"))));
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_FALSE(DeleteFileForced(Utf8ToWide(dir.File("missing"))));
    EXPECT_FALSE(DeleteFileForced(u""));
}

TEST(DeleteFileForced, RefusedRemovalLeavesTheFileAsItWas) {
    // Permission bits do not hold root back, so the refusal this test needs would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root may remove files from a read-only folder";
    TempDir dir;
    fs::create_directory(dir.File("locked"));
    // The file has to be written before the folder loses its write permission below.
    const std::string file = dir.Write("locked/song.mp3", "x");
    ::chmod(file.c_str(), 0444);
    ::chmod(dir.File("locked").c_str(), 0555);

    EXPECT_FALSE(DeleteFileForced(Utf8ToWide(file)));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The wide mask also covers the set-id and sticky bits, so a change to those would show too.
    EXPECT_EQ(st.st_mode & 07777, 0444u);  // the retry's permission change was undone

    ::chmod(dir.File("locked").c_str(), 0755);  // so that TempDir can clean up
}
