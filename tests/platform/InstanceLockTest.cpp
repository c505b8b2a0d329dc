#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "platform/InstanceLock.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kPeer = std::string(KELVARO_BIN_DIR) + "/InstanceLockPeer";

// Runs "InstanceLockPeer try NAME" against the same runtime folder; its exit status.
std::optional<int> ChildTries(const std::string& runtime, const std::string& name) {
    ChildProcess child({{kPeer, "try", name}, {{"XDG_RUNTIME_DIR", runtime}}, {}, ""});
    return child.Wait();
}

}  // namespace

TEST(InstanceLock, AnotherProcessCannotTakeItWhileWeHoldIt) {
    TempDir runtime;
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", runtime.path());
    ASSERT_EQ(ChildTries(runtime.path(), "KELVARO"), 0);  // free at first
    ASSERT_TRUE(platform::AcquireInstanceLock("KELVARO"));
    EXPECT_TRUE(platform::AcquireInstanceLock("KELVARO"));  // ours already
    EXPECT_EQ(ChildTries(runtime.path(), "KELVARO"), 1);
    EXPECT_EQ(ChildTries(runtime.path(), "OTHER"), 0);  // names are separate

    struct stat st {};
    ASSERT_EQ(::stat(runtime.File("kelvaro/KELVARO.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(InstanceLock, FreeAgainOnceTheHolderHasEnded) {
    TempDir runtime;
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", runtime.path());
    const std::string release = runtime.File("release");
    {
        ChildProcess holder({{kPeer, "hold", "KELVARO", release}, {{"XDG_RUNTIME_DIR", runtime.path()}}, {}, ""});
        ASSERT_TRUE(holder.WaitForOutput("held", false));
        EXPECT_FALSE(platform::AcquireInstanceLock("KELVARO"));
        EXPECT_FALSE(platform::AcquireInstanceLock("KELVARO"));  // a refusal is not remembered as held
        runtime.Write("release", "");
        ASSERT_EQ(holder.Wait(), 0);
    }
    EXPECT_TRUE(platform::AcquireInstanceLock("KELVARO"));

    // A holder that is killed releases it too.
    ChildProcess killed({{kPeer, "hold", "SECOND", runtime.File("never")}, {{"XDG_RUNTIME_DIR", runtime.path()}}, {}, ""});
    ASSERT_TRUE(killed.WaitForOutput("held", false));
    EXPECT_FALSE(platform::AcquireInstanceLock("SECOND"));
    killed.Signal(SIGKILL);
    killed.Wait();
    EXPECT_TRUE(platform::AcquireInstanceLock("SECOND"));
}

TEST(InstanceLock, NamesThatAreNotPlainFileNamesAreRefused) {
    TempDir runtime;
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", runtime.path());
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) EXPECT_FALSE(platform::AcquireInstanceLock(name)) << name;
}

// A lock that cannot be made is not mistaken for one another process holds, and a fallback runtime
// folder somebody else made is passed over for one every start of ours agrees on.
TEST(InstanceLock, ALockThatCannotBeMadeIsNotTakenForARunningInstance) {
    TempDir tmp, data;
    ScopedEnv env;
    env.Unset("XDG_RUNTIME_DIR");
    env.Set("XDG_DATA_HOME", data.path());
    const auto childTries = [&](const std::string& name) {
        ChildProcess child(
            {{kPeer, "try", name}, {{"TMPDIR", tmp.path()}, {"XDG_DATA_HOME", data.path()}}, {"XDG_RUNTIME_DIR"}, ""});
        return child.Wait();
    };

    // Somebody made our fallback folder open to others: refused, with a word, and the lock is
    // had in a private replacement that a second process finds too.
    env.Set("TMPDIR", tmp.path());
    const std::string named = tmp.File("kelvaro-run-" + std::to_string(::getuid()));
    ASSERT_EQ(::mkdir(named.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(named.c_str(), 0777), 0);
    std::string problem;
    EXPECT_EQ(platform::TakeInstanceLock("SQUATTED", &problem), platform::InstanceLockResult::Held);
    EXPECT_NE(problem.find("is not a private folder"), std::string::npos) << problem;
    EXPECT_EQ(childTries("SQUATTED"), 1);
    EXPECT_EQ(childTries("FREE"), 0);

    // No folder at all can be had: Unusable, not Taken, and said why.
    env.Set("TMPDIR", tmp.File("missing/deeper"));
    env.Set("XDG_DATA_HOME", "/proc/no-data-here");
    EXPECT_EQ(platform::TakeInstanceLock("NOWHERE", &problem), platform::InstanceLockResult::Unusable);
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(platform::TakeInstanceLock("bad/name", &problem), platform::InstanceLockResult::Unusable);
}
