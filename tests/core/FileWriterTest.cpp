/*
 * Checks plain writing and atomic replacement of files, above all what is left on disk when a save
 * fails. A plain writer is opened, written to and closed, and a failure may show at the write or
 * at the close. An atomic save goes through a hidden temporary file beside the target and a
 * rename, so the tests count the entries of the folder to find leftovers. Full disks and killed
 * saves are played out in child processes, since their file size limit must not reach the other
 * tests.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/io/AtomicFile.h"
#include "core/io/FileWriter.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

namespace {

std::u16string Wide(const std::string& utf8) { return Utf8ToWide(utf8); }

// A file that cannot be examined gives 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Hidden names are counted too, so a leftover temporary file raises the number; "." and ".." are
// not listed.
std::size_t EntriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// In a forked child: writes beyond 1000 bytes fail with EFBIG (as on a full disk), so that the
// code under test sees a short write.
void LimitFileSizeTo1000Bytes() {
    ::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are lowered, and an ordinary process cannot raise the hard
    // one again. With SIGXFSZ ignored, the write fails with an error instead of ending the
    // process.
    struct rlimit limit = {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

TEST(FileWriter, WritesTruncatesAndRefusesEmptyText) {
    TempDir dir;
    // The old content is longer than the new, so a missing truncation would leave its tail in the
    // file.
    const std::string path = dir.Write("out.txt", "old content that is long");
    FileWriter writer;
    ASSERT_TRUE(writer.Open(Wide(path)));
    EXPECT_FALSE(writer.WriteText(""));
    EXPECT_FALSE(writer.WriteText(nullptr));
    EXPECT_FALSE(writer.WriteString(""));
    EXPECT_TRUE(writer.WriteText("abc"));
    // The explicit length keeps the zero byte inside the string; WriteString must go by the length
    // and not stop at the zero.
    EXPECT_TRUE(writer.WriteString(std::string("d\0e", 3)));
    EXPECT_EQ(writer.Write("fg", 2), 2);
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_TRUE(writer.Close()) << "closing twice is harmless";
    EXPECT_EQ(ReadWholeFile(path), std::string("abcd\0efg", 8));
    EXPECT_EQ(writer.Write("x", 1), 0) << "no file";
}

TEST(FileWriter, RefusesPathsThatAreNotRegularFiles) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FileWriter writer;
    // A pipe, a folder, a device, and a name whose parent folders are missing.
    for (const std::string& path : {fifo, dir.path(), std::string("/dev/null"), dir.File("no/such/folder/f")}) {
        EXPECT_FALSE(writer.Open(Wide(path))) << path;
    }
    std::u16string lone = Wide(dir.path()) + u"x";
    lone += char16_t(0xDC00);
    EXPECT_FALSE(writer.Open(lone));
    EXPECT_FALSE(writer.Open(u""));
    EXPECT_EQ(EntriesIn(dir.path()), 1u) << "nothing was created beside the FIFO";
}

TEST(FileWriter, ShortWriteIsReported) {
    TempDir dir;
    const std::string path = dir.File("big.bin");
    // The child exits with 0 if either the write or the close reports the failure, so a writer
    // that holds data back until the close passes too. Code 1 means a short write passed as
    // success, and 2 that the open failed.
    EXPECT_EXIT(
        {
            LimitFileSizeTo1000Bytes();
            FileWriter writer;
            if (!writer.Open(Wide(path))) std::exit(2);
            const std::string bytes(5000, 'x');
            const bool taken = writer.WriteString(bytes);
            const bool closed = writer.Close();
            std::exit(taken && closed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.Write("settings.json", "old");
    ASSERT_TRUE(SaveFileAtomically(Wide(path), "new content"));
    EXPECT_EQ(ReadWholeFile(path), "new content");
    // Empty content is valid for an atomic save, unlike for WriteText, and leaves an empty file.
    ASSERT_TRUE(SaveFileAtomically(Wide(path), ""));
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);

    // The temporary name adds a dot, ".tmp-" and six characters: 250 + 12 = 262 bytes, above the
    // usual limit of 255, so the name has to be shortened.
    const std::string longName = dir.path() + std::string(250, 'n');
    ASSERT_TRUE(SaveFileAtomicallyNative(longName, "x")) << "a long name still finds room for its temporary";
    EXPECT_EQ(ReadWholeFile(longName), "x");
}

TEST(AtomicFile, NewFilesAre0644Or0600AndReplacedFilesKeepTheirBits) {
    TempDir dir;
    // This mask would cut 0644 down to 0600 at creation, so the check below shows that the mode is
    // set regardless of the mask.
    const mode_t oldMask = ::umask(0077);
    const std::string shared = dir.File("list.json");
    const std::string secret = dir.File("VERIFY");
    // EXPECT and not ASSERT, because leaving early would keep the strict mask for the rest of the
    // process.
    EXPECT_TRUE(SaveFileAtomicallyNative(shared, "a"));
    EXPECT_TRUE(SaveFileAtomicallyNative(secret, "b", FileAccess::Private));
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(shared), 0644u);
    EXPECT_EQ(ModeOf(secret), 0600u);

    ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
    EXPECT_TRUE(SaveFileAtomicallyNative(shared, "c"));
    EXPECT_EQ(ModeOf(shared), 0640u);
    // Private access does not keep the bits of the replaced file: 0644 becomes 0600 with the next
    // save.
    ASSERT_EQ(::chmod(secret.c_str(), 0644), 0);
    EXPECT_TRUE(SaveFileAtomicallyNative(secret, "d", FileAccess::Private));
    EXPECT_EQ(ModeOf(secret), 0600u) << "a secret is never left readable by others";
}

TEST(AtomicFile, FailedSavesKeepTheOldFile) {
    TempDir dir;
    const std::string blocker = dir.Write("plainfile", "i am a file");
    EXPECT_FALSE(SaveFileAtomicallyNative(blocker + "/child.json", "x")) << "parent is a file";
    EXPECT_FALSE(SaveFileAtomicallyNative(dir.File("missing/child.json"), "x"));
    EXPECT_FALSE(SaveFileAtomicallyNative(dir.path(), "x")) << "a folder name";
    const std::string folder = dir.File("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(SaveFileAtomicallyNative(folder, "x")) << "a folder cannot be replaced by a file";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::u16string lone = Wide(dir.path()) + u"f";
    lone += char16_t(0xD83D);
    EXPECT_FALSE(SaveFileAtomically(lone, "x"));
    // The two entries are the plain file and the folder made above.
    EXPECT_EQ(EntriesIn(dir.path()), 2u) << "no temporary file was left behind";

    // The disk fills up half way: the old content stays, the temporary file goes.
    const std::string target = dir.Write("store.json", "old store");
    // Exit code 0 stands for a save that reported its failure.
    EXPECT_EXIT(
        {
            LimitFileSizeTo1000Bytes();
            std::exit(SaveFileAtomicallyNative(target, std::string(5000, 'x')) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(target), "old store");
    EXPECT_EQ(EntriesIn(dir.path()), 3u);
}

TEST(AtomicFile, LeftoverTemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
    TempDir dir;
    // A save killed between its temporary file and the rename leaves the first behind.
    const std::string target = dir.Write("ALBUM.DAT", "old store");
    // A killed process runs no clean-up, so the temporary file stays. Exit code 3 is reached only
    // if the child survives the write.
    EXPECT_EXIT(
        {
            LimitFileSizeTo1000Bytes();
            ::signal(SIGXFSZ, SIG_DFL);  // the write kills the child half way, as a kill would
            struct rlimit noCore {};
            ::setrlimit(RLIMIT_CORE, &noCore);
            SaveFileAtomicallyNative(target, std::string(5000, 'x'));
            std::exit(3);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    ASSERT_EQ(EntriesIn(dir.path()), 2u) << "the killed save left its temporary file";

    struct Case {
        const char* name;
        bool removed;
    };
    // A name is removed if it is a dot, a target name that is not empty, ".tmp-" and exactly six
    // letters or digits. The entries marked false each miss one of these parts.
    const Case cases[] = {
        {".1.locallist.tmp-a1B2c3", true},
        {".TAB.DAT.tmp-ZZZZZZ", true},
        {".x.tmp-000000", true},
        {".tmp-abcdef", false},             // no target name
        {"ALBUM.DAT.tmp-abcdef", false},    // not hidden
        {".ALBUM.DAT.tmp-abcde", false},    // five characters
        {".ALBUM.DAT.tmp-abcdefg", false},  // seven characters
        {".ALBUM.DAT.tmp-abc_ef", false},   // not a letter or digit
        {".ALBUM.DAT.tmp-", false},
        {"2.locallist", false},
    };
    for (const Case& c : cases) dir.Write(c.name, "x");
    // The folder and the link carry names that fit the pattern, so their kind alone protects them.
    ASSERT_EQ(::mkdir(dir.File(".folder.tmp-abcdef").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), dir.File(".link.tmp-abcdef").c_str()), 0);

    // Three names from the table and the temporary file that the killed child left behind.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(Wide(dir.path())), 4);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(".folder.tmp-abcdef"))) << "folders are left alone";
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".link.tmp-abcdef"))) << "links are left alone";
    EXPECT_EQ(ReadWholeFile(target), "old store");
    EXPECT_EQ(EntriesIn(dir.path()), 10u) << "the store, seven other names, the folder and the link";
    // A missing folder counts as nothing to remove.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(Wide(dir.File("missing/"))), 0);
}
