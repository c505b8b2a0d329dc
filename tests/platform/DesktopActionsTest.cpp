#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/DesktopActions.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class DesktopActionsTest : public ::testing::Test {
protected:
    void TearDown() override { platform::RecordDesktopActionsForTesting(false); }
};

TEST_F(DesktopActionsTest, OnlyWebAddressesAreOpened) {
    platform::RecordDesktopActionsForTesting(true);
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/kelvaro", true},
        {"HTTP://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"kelvaro://play", false},
        {"/home/user/page.html", false},
        {"http://", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(platform::OpenWebPage(c.url), c.opened) << c.url;
        if (c.opened) expected.push_back(c.url);
    }
    std::vector<std::string> recorded;
    for (const auto& call : platform::RecordedDesktopActions()) {
        EXPECT_EQ(call.kind, platform::DesktopActionKind::OpenWebPage);
        recorded.push_back(call.target);
    }
    EXPECT_EQ(recorded, expected);
}

TEST_F(DesktopActionsTest, TheRecorderAnswersForEveryAction) {
    platform::RecordDesktopActionsForTesting(true, false);
    EXPECT_FALSE(platform::MoveToTrash("/music/a.mp3"));
    EXPECT_FALSE(platform::ShowInFolder("/music/b.mp3"));
    EXPECT_FALSE(platform::ShowInFolder(""));
    const auto calls = platform::RecordedDesktopActions();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, platform::DesktopActionKind::MoveToTrash);
    EXPECT_EQ(calls[1].kind, platform::DesktopActionKind::ShowInFolder);
    EXPECT_EQ(calls[1].target, "/music/b.mp3");
}

TEST_F(DesktopActionsTest, TrashMovesTheFileAndSaysWhenItCouldNot) {
    // The user's trash lives in the data home; both are put in a folder of the test's own, on the
    // same file system as the file, so the file goes to that trash (made when it is missing).
    TempDir dir;
    ScopedEnv env;
    env.Set("HOME", dir.path());
    env.Set("XDG_DATA_HOME", dir.File("data"));
    const std::string file = dir.Write("song 1.mp3", "bytes");
    ASSERT_TRUE(platform::MoveToTrash(file));
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(dir.File("data/Trash/files/song 1.mp3")));

    EXPECT_FALSE(platform::MoveToTrash(dir.File("missing.mp3")));
}

TEST_F(DesktopActionsTest, AFileThatFindsNoTrashStaysWhereItWas) {
    // The data home's "Trash" is a plain file, so no trash can be made there. The current
    // directory is the test's own, where a file that missed the trash would otherwise end up.
    TempDir dir;
    ScopedEnv env;
    env.Set("HOME", dir.path());
    env.Set("XDG_DATA_HOME", dir.File("data"));
    ::mkdir(dir.File("data").c_str(), 0700);
    dir.Write("data/Trash", "not a folder");
    ::mkdir(dir.File("work").c_str(), 0700);
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(dir.File("work").c_str()), 0);
    const std::string file = dir.Write("keep.mp3", "bytes");
    const bool trashed = platform::MoveToTrash(file);
    ASSERT_EQ(::chdir(before), 0);
    EXPECT_FALSE(trashed);
    EXPECT_EQ(ReadWholeFile(file), "bytes");
    EXPECT_FALSE(Exists(dir.File("work/files/keep.mp3")));
}

}  // namespace
