/*
 * Checks which folders the platform layer gives for user data, the program, the working directory,
 * temporary files and runtime sockets, and that the private ones belong to the user with mode
 * 0700. The tests steer the choice through environment variables set to temporary folders, then
 * compare the returned path, which ends in a slash when there is a folder to give. Several prepare
 * an unsuitable folder at the expected name, open to others, a link, a file or another user's, and
 * require a private replacement. Asking again must lead to the same replacement.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Folders.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Ours, a real folder, mode exactly 0700.
::testing::AssertionResult IsPrivate(const std::string& folder) {
    struct stat st {};
    // The slash is part of the contract, since callers append file names directly. An empty path,
    // meaning no folder, fails here as well and never reaches back().
    if (folder.empty() || folder.back() != '/') return ::testing::AssertionFailure() << "'" << folder << "' is no folder path";
    // The trailing slash is cut off because with it lstat would follow a symbolic link, and a link
    // to a private folder would pass for a real one.
    if (::lstat(folder.substr(0, folder.size() - 1).c_str(), &st) != 0) return ::testing::AssertionFailure() << folder << " missing";
    if (!S_ISDIR(st.st_mode)) return ::testing::AssertionFailure() << folder << " is not a directory";
    if (st.st_uid != ::getuid()) return ::testing::AssertionFailure() << folder << " is not ours";
    // The mask keeps only the permission bits, and the comparison is exact: 0500 fails just as
    // 0755 does.
    if ((st.st_mode & 0777) != 0700) return ::testing::AssertionFailure() << folder << " has mode " << std::oct << (st.st_mode & 0777);
    return ::testing::AssertionSuccess();
}

std::string Uid() { return std::to_string(::getuid()); }

}  // namespace

TEST(Folders, UserDataFolderFollowsXdgDataHomeThenHome) {
    TempDir dir;
    ScopedEnv env;
    env.Set("XDG_DATA_HOME", dir.File("xdg/data"));  // missing, with a missing parent
    env.Set("HOME", dir.File("home"));
    // Both missing levels, xdg and data, are created on the way.
    EXPECT_EQ(platform::UserDataFolder(), dir.File("xdg/data/"));
    EXPECT_TRUE(IsPrivate(dir.File("xdg/data/")));

    env.Set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    EXPECT_EQ(platform::UserDataFolder(), dir.File("home/.local/share/"));
    env.Unset("XDG_DATA_HOME");
    // An unset variable and a relative one lead to the same folder under HOME.
    EXPECT_EQ(platform::UserDataFolder(), dir.File("home/.local/share/"));

    env.Set("HOME", "relative-home");
    // With neither variable usable the answer is an empty string, not a path relative to the
    // working directory.
    EXPECT_EQ(platform::UserDataFolder(), "");
    env.Unset("HOME");
    EXPECT_EQ(platform::UserDataFolder(), "");

    // A file in the way: no folder to give.
    dir.Write("blocked", "x");
    // A plain file cannot have a child, so the folder cannot be made. HOME is still unset here, so
    // it offers no other place.
    env.Set("XDG_DATA_HOME", dir.File("blocked/data"));
    EXPECT_EQ(platform::UserDataFolder(), "");
}

TEST(Folders, ProgramAndWorkingFolders) {
    const std::string program = platform::ProgramPath();
    const std::string folder = platform::ProgramFolder();
    // Tied to the name of the test binary; renaming the target means changing this check too.
    EXPECT_TRUE(program.ends_with("/kelvaro_platform_tests")) << program;
    EXPECT_EQ(folder + "kelvaro_platform_tests", program);
    const std::string cwd = platform::CurrentDirectory();
    // An ASSERT, because back() and front() on an empty string are undefined.
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(cwd.back(), '/');
    EXPECT_EQ(cwd.front(), '/');
}

TEST(Folders, PrivateTempFolderIsMadeUnderTmpdirAndKept) {
    TempDir dir;
    ScopedEnv env;
    env.Set("TMPDIR", dir.path());
    const std::string folder = platform::PrivateTempFolder();
    EXPECT_EQ(folder, dir.File("kelvaro-" + Uid() + "/"));
    EXPECT_TRUE(IsPrivate(folder));
    // The second call meets a folder that already exists and must accept it as its own, not move
    // on to another name.
    EXPECT_EQ(platform::PrivateTempFolder(), folder);
}

TEST(Folders, PrivateTempFolderNeverUsesAFolderOthersCouldTouch) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture and get both paths as arguments.
        // An ASSERT that fails inside one leaves only that lambda.
        void (*prepare)(const std::string& hostile, const std::string& scratch);
        bool needsRoot;
    };
    const Case cases[] = {
        {"open to others",
         [](const std::string& hostile, const std::string&) {
             ASSERT_EQ(::mkdir(hostile.c_str(), 0700), 0);
             // mkdir's mode is cut by the umask while chmod's is not, so this makes the folder
             // really open to others.
             ASSERT_EQ(::chmod(hostile.c_str(), 0755), 0);
         },
         false},
        {"a symbolic link to a private folder",
         [](const std::string& hostile, const std::string& scratch) {
             // The link's target is private itself, so the link is the only thing left to object
             // to.
             ASSERT_EQ(::mkdir(scratch.c_str(), 0700), 0);
             ASSERT_EQ(::symlink(scratch.c_str(), hostile.c_str()), 0);
         },
         false},
        {"a plain file", [](const std::string& hostile, const std::string&) { ASSERT_EQ(::close(::creat(hostile.c_str(), 0600)), 0); },
         false},
        {"another user's",
         [](const std::string& hostile, const std::string&) {
             ASSERT_EQ(::mkdir(hostile.c_str(), 0700), 0);
             ASSERT_EQ(::chown(hostile.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving a folder to another user needs root; without it just this case is left out.
        if (c.needsRoot && ::getuid() != 0) continue;
        // Every case has a TMPDIR of its own, so neither the unsuitable folder nor the replacement
        // carries over to the next one.
        TempDir dir;
        ScopedEnv env;
        env.Set("TMPDIR", dir.path());
        // Built without a trailing slash, so that a file or a symbolic link can be made under this
        // name too.
        const std::string hostile = dir.File("kelvaro-" + Uid());
        c.prepare(hostile, dir.File("elsewhere"));
        const std::string folder = platform::PrivateTempFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder, hostile + "/");
        // The replacement keeps the usual name and adds a dash and a suffix, and still lies under
        // TMPDIR.
        EXPECT_TRUE(folder.starts_with(dir.File("kelvaro-" + Uid() + "-"))) << folder;
        EXPECT_TRUE(IsPrivate(folder));
        EXPECT_EQ(platform::PrivateTempFolder(), folder);  // the fallback is kept, not made anew
    }
}

TEST(Folders, RuntimeFolderRereadsTheEnvironmentAndChecksWhatItFinds) {
    TempDir first, second;
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", first.path());
    EXPECT_EQ(platform::RuntimeFolder(), first.File("kelvaro/"));
    EXPECT_TRUE(IsPrivate(first.File("kelvaro/")));
    // Changed within one process: the second answer must follow the new value, so the first one
    // may not simply be remembered.
    env.Set("XDG_RUNTIME_DIR", second.path());
    EXPECT_EQ(platform::RuntimeFolder(), second.File("kelvaro/"));

    // This test leaves TMPDIR alone, so the literal /tmp holds only where that variable does not
    // name another place; the later tests set it and expect the folder there.
    const std::string fallback = "/tmp/kelvaro-run-" + Uid() + "/";
    // A session folder others may write to is not used.
    TempDir open;
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    env.Set("XDG_RUNTIME_DIR", open.path());
    EXPECT_EQ(platform::RuntimeFolder(), fallback);
    EXPECT_TRUE(IsPrivate(fallback));

    // Nor is our sub-folder when it was left open to others.
    TempDir loose;
    ASSERT_EQ(::mkdir(loose.File("kelvaro").c_str(), 0755), 0);
    // Under a umask of 077, mkdir with 0755 would make a 0700 folder, which is private, and the
    // case would test nothing. chmod sets the mode regardless.
    ASSERT_EQ(::chmod(loose.File("kelvaro").c_str(), 0755), 0);
    env.Set("XDG_RUNTIME_DIR", loose.path());
    EXPECT_EQ(platform::RuntimeFolder(), fallback);

    env.Unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::RuntimeFolder(), fallback);
}

// Without a session runtime folder, a fallback of our name that somebody else made, or that is
// open to others, is passed over with a sentence saying so, and every start of ours meets in the
// same private replacement.
TEST(Folders, AFallbackRuntimeFolderThatIsNotOursIsNeverUsed) {
    struct Case {
        const char* what;
        mode_t mode;
        bool otherOwner;
        // Lies under a name a replacement could have, so a match by name alone is not enough for a
        // folder to be taken.
        bool looseCandidate;  // a replacement-like folder open to others lies there first
    } cases[] = {
        {"open to others", 0755, false, false},
        {"group may write", 0770, false, true},
        {"another user's", 0700, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && ::getuid() != 0) {
            std::printf("skipped: making a folder of another user needs root\n");
            // GTEST_SKIP would mark the whole test as skipped, including the cases that have
            // already run; this passes over one case.
            continue;
        }
        TempDir tmp, data;
        ScopedEnv env;
        // Without a session folder the choice falls to TMPDIR, and all variables involved are set
        // here so that the user's real folders play no part.
        env.Unset("XDG_RUNTIME_DIR");
        env.Set("TMPDIR", tmp.path());
        env.Set("XDG_DATA_HOME", data.path());
        const std::string named = tmp.File("kelvaro-run-" + Uid());
        ASSERT_EQ(::mkdir(named.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(named.c_str(), c.mode), 0);
        if (c.otherOwner) ASSERT_EQ(::chown(named.c_str(), 65534, 65534), 0);
        const std::string loose = named + "-AAAAAA";
        if (c.looseCandidate) {
            ASSERT_EQ(::mkdir(loose.c_str(), 0700), 0);
            // 0750 gives the group access, which already rules the candidate out although its name
            // fits the pattern checked below.
            ASSERT_EQ(::chmod(loose.c_str(), 0750), 0);
        }

        std::string problem;
        // The sentence is returned through the optional argument, and a folder is still given: a
        // problem reported here does not mean failure.
        const std::string folder = platform::RuntimeFolder(&problem);
        ASSERT_FALSE(folder.empty()) << problem;
        EXPECT_TRUE(folder.starts_with(named + "-")) << folder;
        EXPECT_NE(folder, loose + "/");
        EXPECT_TRUE(IsPrivate(folder));
        EXPECT_NE(problem.find(named + " is not a private folder"), std::string::npos) << problem;
        // The sentence names the replacement without its trailing slash, hence the substr.
        EXPECT_NE(problem.find("using " + folder.substr(0, folder.size() - 1)), std::string::npos) << problem;
        // The next start finds the same folder again.
        EXPECT_EQ(platform::RuntimeFolder(), folder);
        // What is there was left as it was.
        struct stat st {};
        ASSERT_EQ(::lstat(named.c_str(), &st), 0);
        // The mode must not have been repaired: the unsuitable folder is passed over, not taken
        // into use by tightening it.
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
}

TEST(Folders, ARuntimeFolderOfOurOwnNameStaysWithoutAWord) {
    TempDir tmp;
    ScopedEnv env;
    env.Unset("XDG_RUNTIME_DIR");
    env.Set("TMPDIR", tmp.path());
    // Starts out non-empty, so the last check passes only if the call clears the text when there
    // is nothing to report.
    std::string problem = "old";
    EXPECT_EQ(platform::RuntimeFolder(&problem), tmp.File("kelvaro-run-" + Uid() + "/"));
    EXPECT_TRUE(problem.empty());
}
