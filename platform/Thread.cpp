#include "platform/Thread.h"

#include "platform/CrashHandler.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

// The nice value the process runs at, read from its main thread (whose id is the process id).
int ProcessNice() {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    return errno == 0 ? nice : 0;
}

// On Linux, scheduling calls given a thread id change that thread only.
bool SetPolicy(pid_t tid, int policy, int rtPriority) {
    sched_param param{};
    param.sched_priority = rtPriority;
    // Children started from this thread begin at the normal policy again.
    return ::sched_setscheduler(tid, policy | SCHED_RESET_ON_FORK, &param) == 0 ||
           ::sched_setscheduler(tid, policy, &param) == 0;
}

void SetNice(pid_t tid, int nice) { ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::clamp(nice, -20, 19)); }

// Back to the time-sharing policy at the process's nice value plus offset. Failures are ignored:
// the thread keeps what it had.
void SetNormal(pid_t tid, int niceOffset) {
    SetPolicy(tid, SCHED_OTHER, 0);
    SetNice(tid, ProcessNice() + niceOffset);
}

}  // namespace

// Calling thread only; never fails loudly.
void SetCurrentThreadPriority(ThreadPriority priority) {
    const pid_t tid = ::gettid();
    switch (priority) {
        case ThreadPriority::Idle:
            // The lowest time-sharing share, not SCHED_IDLE: that policy leaves a thread a
            // three-hundredth of a core beside each busy program, so a search, a lyric or a
            // picture the user waits for came many times later on a loaded machine. At nice 19
            // the job still yields to everything else and never waits behind it for long.
            SetNormal(tid, 19);
            return;
        case ThreadPriority::BelowNormal:
            SetNormal(tid, 5);
            return;
        case ThreadPriority::Normal:
            SetNormal(tid, 0);
            return;
        case ThreadPriority::AboveNormal:
        case ThreadPriority::Highest:
        case ThreadPriority::TimeCritical: {
            // Round-robin real time where the user may have it (RLIMIT_RTPRIO or the capability),
            // at the bottom of its range so that it never starves the system's own threads.
            const int rt = priority == ThreadPriority::AboveNormal ? 1 : priority == ThreadPriority::Highest ? 2 : 3;
            if (!SetPolicy(tid, SCHED_RR, rt)) SetNormal(tid, 0);
            return;
        }
    }
}

// Owning thread only. False when a body still runs or the thread cannot be made.
bool Thread::Start(std::function<void()> body, ThreadPriority priority) {
    if (IsRunning()) return false;
    Join();
    auto running = std::make_shared<std::atomic<bool>>(true);
    try {
        thread_ = std::thread([running, body = std::move(body), priority] {
            // A stack overflow on this thread must still reach the crash handler.
            PrepareThreadForCrashes();
            SetCurrentThreadPriority(priority);
            body();
            running->store(false, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return false;
    }
    running_ = std::move(running);
    return true;
}

// Owning thread only; from the thread itself it does nothing rather than deadlock.
void Thread::Join() {
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
    thread_.join();
}

}  // namespace platform
