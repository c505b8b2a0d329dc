#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "app/hub/CopyDataText.h"
#include "app/AppIdentity.h"
#include "app/startup/SingleInstance.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

TEST(SingleInstance, ArgumentsAreMadeAbsoluteBeforeTheyLeave) {
    struct Case {
        const char* argument;
        const char* cwd;
        std::u16string expected;
    } cases[] = {
        {"some/relative/path.mp3", "/home/u", u"/home/u/some/relative/path.mp3"},
        {"./a.flac", "/home/u/", u"/home/u/a.flac"},
        {"/abs/b.ape", "/home/u", u"/abs/b.ape"},
        {"http://host/x.mp3", "/home/u", u"http://host/x.mp3"},
        {"/shellapp=12345", "/home/u", u"/shellapp=12345"},
        {"\xe6\xad\x8c.mp3", "/m", u"/m/\u6b4c.mp3"},
        // Names that are no UTF-8 (GBK, a stray byte) keep their bytes, in the folder too.
        {"bad\xff\xfeutf8.wav", "/m", u"/m/bad\xdcff\xdcfeutf8.wav"},
        {"\xc4\xaa\xce\xc4.wav", "/\xd6\xd0", u"/\xdcd6\xdcd0/\u012a\xdcce\xdcc4.wav"},
        {"/\xb3\xc2.wav", "/m", u"/\xdcb3\xdcc2.wav"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeArgumentAbsolute(c.argument, c.cwd), c.expected) << c.argument;
}

TEST(SingleInstance, ShellAppPrefixIgnoresAsciiCase) {
    EXPECT_TRUE(IsShellAppArgument(u"/SHELLAPP=1"));
    EXPECT_TRUE(IsShellAppArgument(u"/shellapp="));
    EXPECT_FALSE(IsShellAppArgument(u"/shellapp"));
    EXPECT_FALSE(IsShellAppArgument(u"shellapp=1"));
}

TEST(SingleInstance, CopyDataTextEndsAtItsZeroOrItsSize) {
    const auto block = MakeCopyDataText(u"/a/\u4e2d");
    EXPECT_EQ(block.size(), 5u * 2u);
    EXPECT_EQ(ReadCopyDataText(block.data(), block.size()), u"/a/\u4e2d");
    // No terminating zero: the text ends with the block; an odd last byte is no unit.
    EXPECT_EQ(ReadCopyDataText(block.data(), 7), u"/a/");
    EXPECT_EQ(ReadCopyDataText(nullptr, 8), u"");
    // The units of a name that is no UTF-8 travel as they are.
    const std::u16string bytes = u"/m/\xdcb3\xdcc2.wav";
    const auto named = MakeCopyDataText(bytes);
    EXPECT_EQ(ReadCopyDataText(named.data(), named.size()), bytes);
}

namespace {

// Two real player processes sharing one private runtime folder.
class TwoInstances : public ::testing::Test {
protected:
    std::map<std::string, std::string> Env() const {
        return {{"XDG_RUNTIME_DIR", runtime_.path()},
                {"XDG_DATA_HOME", data_.path()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"KELVARO_API_BASE", ""},
                // No sound device, whatever the machine has: the output plays into nothing.
                {"ALSA_CONFIG_PATH", "/dev/null"}};
    }
    std::string Player() const { return std::string(KELVARO_BIN_DIR) + "/kelvaro"; }

    // Starts the first instance and waits until its hub can be found.
    std::unique_ptr<ChildProcess> StartFirst() {
        auto first = std::make_unique<ChildProcess>(ChildProcess::Options{.args = {Player()}, .env = Env()});
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        for (int i = 0; i < 3000 && !FindRunningInstance(); ++i) usleep(10000);
        EXPECT_TRUE(FindRunningInstance().has_value()) << first->Stderr();
        return first;
    }

    TempDir runtime_, data_, work_;
};

}  // namespace

TEST_F(TwoInstances, SecondStartHandsItsPathToTheFirstAndExits255) {
    auto first = StartFirst();
    ChildProcess second({.args = {Player(), "some/relative/path.mp3"}, .env = Env(), .workingFolder = work_.path()});
    EXPECT_EQ(second.Wait(), 255) << second.Stderr();
    EXPECT_TRUE(first->WaitForOutput("cannot play " + work_.path() + "some/relative/path.mp3", true)) << first->Stderr();

    // Without an argument the second start only brings the first forward.
    ChildProcess third({.args = {Player()}, .env = Env()});
    EXPECT_EQ(third.Wait(), 255);

    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0) << first->Stderr();
    EXPECT_EQ(first->Stderr().find("cannot play", first->Stderr().find("path.mp3") + 1), std::string::npos);
}

TEST_F(TwoInstances, AfterTheFirstEndsTheNextStartRunsItself) {
    auto first = StartFirst();
    first->Signal(SIGTERM);
    ASSERT_EQ(first->Wait(), 0);
    ChildProcess next({.args = {Player(), "/x/y.mp3"}, .env = Env()});
    // It becomes the first instance and tries the path itself (there is no such file, so the list
    // ends at once and the program with it).
    EXPECT_TRUE(next.WaitForOutput("cannot play /x/y.mp3", true)) << next.Stderr();
    next.Signal(SIGTERM);
    EXPECT_EQ(next.Wait(), 0);
}

namespace {

// Another process holding the instance lock of `lockPath` until released: a forked child that
// only locks and waits, so the test decides when the holder goes.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockPath) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
            char byte;
            n = ::read(release[0], &byte, 1);  // until the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = 'n';
        held_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool held() const { return held_; }
    void Release() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// A start that finds the lock taken, waiting on a thread of its own while the test acts. The clock
// it reads is the test's: each look at it is counted, and it moves only when the test says.
class WaitingStart : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("XDG_RUNTIME_DIR", runtime_.path());
        platform::SetClockForTesting([this] {
            looks_.fetch_add(1);
            return now_.fetch_add(step_.load()) + step_.load();
        });
    }
    void TearDown() override { platform::SetClockForTesting({}); }

    std::string LockPath() const { return platform::RuntimeFolder() + kInstanceLockName + std::string(".lock"); }
    void StartWaiting() {
        waiter_ = std::thread([this] { found_ = WaitForRunningInstance(kInstanceLockName, kRunningInstanceWaitMs); });
    }
    // Until the waiting start has looked and found nothing a few times.
    void LetItLook() {
        const int from = looks_.load();
        while (looks_.load() < from + 3) platform::SleepMs(1);
    }
    RunningInstance Found() {
        waiter_.join();
        return found_;
    }

    TempDir runtime_;
    ScopedEnv env_;
    std::atomic<std::uint64_t> now_{1000000};
    std::atomic<std::uint64_t> step_{0};
    std::atomic<int> looks_{0};
    std::thread waiter_;
    RunningInstance found_;
};

}  // namespace

TEST_F(WaitingStart, AHubPublishedAfterTheLockWasTakenIsFound) {
    LockHolder holder(LockPath());
    ASSERT_TRUE(holder.held());
    StartWaiting();
    LetItLook();
    const platform::WindowHandle hub =
        platform::CreateMessageWindow([](platform::WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
            return std::intptr_t{0};
        });
    ASSERT_TRUE(platform::PublishWindow(hub, kHubWindowClass, kHubWindowTitle));
    const RunningInstance found = Found();
    platform::DestroyMessageWindow(hub);
    EXPECT_EQ(found.kind, RunningInstance::Kind::Hub);
    ASSERT_TRUE(found.window);
    EXPECT_TRUE(found.window->socketPath.starts_with(runtime_.path()));
}

TEST_F(WaitingStart, AHolderThatEndsWithoutAWindowLeavesTheLockToTheWaitingStart) {
    LockHolder holder(LockPath());
    ASSERT_TRUE(holder.held());
    StartWaiting();
    LetItLook();
    holder.Release();
    EXPECT_EQ(Found().kind, RunningInstance::Kind::LockFree);
    EXPECT_TRUE(platform::AcquireInstanceLock(kInstanceLockName));  // held by this process now
}

TEST_F(WaitingStart, NoWindowWithinTheTimeGivesUp) {
    LockHolder holder(LockPath());
    ASSERT_TRUE(holder.held());
    step_ = 1000;
    StartWaiting();
    const RunningInstance found = Found();
    EXPECT_EQ(found.kind, RunningInstance::Kind::GaveUp);
    EXPECT_GE(looks_.load(), static_cast<int>(kRunningInstanceWaitMs / 1000));
}

// Two starts at nearly the same moment: the second finds the lock taken before the first has its
// window, waits for it and hands its path over instead of trying it itself.
TEST_F(TwoInstances, StartsAtTheSameMomentBothReachTheFirst) {
    ChildProcess a({.args = {Player(), work_.path() + "a.mp3"}, .env = Env()});
    ChildProcess b({.args = {Player(), work_.path() + "b.mp3"}, .env = Env()});
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    // One of them ends as the second start; the other runs on with both paths in its default list.
    std::optional<int> aEnded, bEnded;
    for (int i = 0; i < 6000 && !aEnded && !bEnded; ++i) {
        aEnded = a.Wait(5);
        bEnded = b.Wait(5);
    }
    ASSERT_TRUE(aEnded || bEnded) << a.Stderr() << b.Stderr();
    ChildProcess& second = aEnded ? a : b;
    ChildProcess& first = aEnded ? b : a;
    EXPECT_EQ(second.Wait(), 255) << second.Stderr();
    EXPECT_EQ(second.Stderr().find("default local list"), std::string::npos) << second.Stderr();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Stderr();
    const std::string list = ReadWholeFile(data_.File("KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find("a.mp3"), std::string::npos) << first.Stderr();
    EXPECT_NE(list.find("b.mp3"), std::string::npos) << first.Stderr();
}

// Without a session runtime folder, and with the fallback's name taken by a folder open to
// others: the first start says so and runs, and a second start still finds it.
TEST_F(TwoInstances, AFallbackFolderSomebodyElseMadeIsPassedOverAndStartsStillMeet) {
    TempDir tmp;
    const std::string squatted = tmp.File("kelvaro-run-" + std::to_string(::getuid()));
    ASSERT_EQ(::mkdir(squatted.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(squatted.c_str(), 0777), 0);
    auto env = Env();
    env.erase("XDG_RUNTIME_DIR");
    env["TMPDIR"] = tmp.path();
    ChildProcess first({.args = {Player()}, .env = env, .unsetEnv = {"XDG_RUNTIME_DIR"}});
    ASSERT_TRUE(first.WaitForOutput(squatted + " is not a private folder", true)) << first.Stderr();
    ChildProcess second({.args = {Player(), "/x/handed.mp3"}, .env = env, .unsetEnv = {"XDG_RUNTIME_DIR"}});
    EXPECT_EQ(second.Wait(), 255) << second.Stderr();
    EXPECT_TRUE(first.WaitForOutput("cannot play /x/handed.mp3", true)) << first.Stderr();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Stderr();
}

// The running player's answer decides how the second start ends: taken, 255; not taken (its queue
// of handed-over paths is full), a line on standard error and 1. The running player is a hub of
// this test process, with the instance lock held by another one, as a second start finds them.
TEST_F(TwoInstances, ASecondStartWhosePathIsNotTakenSaysSoAndFails) {
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", runtime_.path());
    LockHolder holder(platform::RuntimeFolder() + kInstanceLockName + std::string(".lock"));
    ASSERT_TRUE(holder.held());
    for (const std::intptr_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        const platform::WindowHandle hub = platform::CreateMessageWindow(
            [answer](platform::WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
                return message == platform::WM_COPYDATA ? answer : 1;
            });
        ASSERT_TRUE(platform::PublishWindow(hub, kHubWindowClass, kHubWindowTitle));
        ChildProcess second({.args = {Player(), "/x/flood.mp3"}, .env = Env()});
        std::optional<int> status;
        while (!(status = second.Wait(0))) {
            platform::PumpMessages();
            platform::SleepMs(1);
        }
        platform::DestroyMessageWindow(hub);
        EXPECT_EQ(*status, answer ? 255 : 1) << second.Stderr();
        EXPECT_EQ(second.Stderr().find("did not take /x/flood.mp3") != std::string::npos, answer == 0)
            << second.Stderr();
    }
}

// Without a display (or with one that does not answer) a first start says so and ends at once
// instead of running unseen with the instance lock, so the next start runs itself.
TEST_F(TwoInstances, WithoutADisplayTheFirstStartSaysSoAndEnds) {
    const struct {
        const char* what;
        std::map<std::string, std::string> set;
    } cases[] = {
        {"no display", {}},
        {"a display nobody serves", {{"DISPLAY", kNoSuchDisplay}}},
        // A Wayland session's variable, set but naming no compositor that answers (or empty):
        // the program runs on X11 alone, so this is no display either.
        {"a Wayland name and no display", {{"WAYLAND_DISPLAY", "wayland-99"}}},
        {"an empty Wayland name", {{"WAYLAND_DISPLAY", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto env = Env();
        env.erase("QT_QPA_PLATFORM");
        env.insert(c.set.begin(), c.set.end());
        std::vector<std::string> unset = {"QT_QPA_PLATFORM"};
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (!c.set.contains(name)) unset.push_back(name);
        ChildProcess start({.args = {Player(), "/x/y.mp3"}, .env = env, .unsetEnv = unset});
        EXPECT_EQ(start.Wait(), 1) << start.Stderr();
        EXPECT_NE(start.Stderr().find("no display"), std::string::npos) << start.Stderr();
    }
    auto first = StartFirst();
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0) << first->Stderr();
}
