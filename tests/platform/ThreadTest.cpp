#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/Thread.h"

namespace {

struct Scheduling {
    int policy;
    int nice;
};

Scheduling OfThread(pid_t tid) {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return {::sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK, nice};
}

// Runs the priority change on a thread of its own and reports that thread's scheduling.
Scheduling AfterSetting(platform::ThreadPriority priority) {
    Scheduling seen{};
    std::thread([&] {
        platform::SetCurrentThreadPriority(priority);
        seen = OfThread(::gettid());
    }).join();
    return seen;
}

}  // namespace

TEST(ThreadPriority, ChangesTheCallingThreadOnlyNeverTheProcess) {
    const Scheduling before = OfThread(::gettid());
    const Scheduling idle = AfterSetting(platform::ThreadPriority::Idle);
    // Idle is the smallest share of the time-sharing policy: SCHED_IDLE would starve the job
    // behind any busy program.
    EXPECT_EQ(idle.policy, SCHED_OTHER);
    EXPECT_EQ(idle.nice, 19);
    const Scheduling below = AfterSetting(platform::ThreadPriority::BelowNormal);
    EXPECT_EQ(below.policy, SCHED_OTHER);
    EXPECT_EQ(below.nice, std::min(before.nice + 5, 19));
    // Raised levels are real time where permitted, else normal; never anything in between.
    const Scheduling critical = AfterSetting(platform::ThreadPriority::TimeCritical);
    EXPECT_TRUE(critical.policy == SCHED_RR || (critical.policy == SCHED_OTHER && critical.nice == before.nice));

    const Scheduling after = OfThread(::gettid());
    EXPECT_EQ(after.policy, before.policy);
    EXPECT_EQ(after.nice, before.nice);
    EXPECT_EQ(OfThread(::getpid()).nice, before.nice);
}

TEST(ThreadPriority, NormalUndoesBelowNormalOnTheSameThread) {
    // Lowering a nice value again needs the privilege (or RLIMIT_NICE) to do so.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to lower a nice value";
    Scheduling seen{};
    std::thread([&] {
        platform::SetCurrentThreadPriority(platform::ThreadPriority::BelowNormal);
        platform::SetCurrentThreadPriority(platform::ThreadPriority::Normal);
        seen = OfThread(::gettid());
    }).join();
    EXPECT_EQ(seen.policy, SCHED_OTHER);
    EXPECT_EQ(seen.nice, OfThread(::gettid()).nice);
}

TEST(Thread, RunsOneBodyAtATimeAndJoins) {
    platform::Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::atomic<int> policy{-1};
    ASSERT_TRUE(thread.Start(
        [&] {
            policy = ::sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
            while (!release) std::this_thread::yield();
            ++runs;
        },
        platform::ThreadPriority::Idle));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.Start([&] { ++runs; }));  // one at a time
    release = true;
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(policy, SCHED_OTHER);

    ASSERT_TRUE(thread.Start([&] { ++runs; }));  // a finished thread can start again
    thread.Join();
    EXPECT_EQ(runs, 2);
}
