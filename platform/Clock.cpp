#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// The test clock. The flag keeps the real clock free of any lock; the mutex guards the function
// only while a test has replaced the clock.
std::atomic<bool> gHasTestClock{false};

std::mutex& TestClockLock() {
    static std::mutex lock;
    return lock;
}

std::function<std::uint64_t()>& TestClock() {
    static std::function<std::uint64_t()> clock;
    return clock;
}

}  // namespace

std::uint64_t NowMs() {
    if (gHasTestClock.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> hold(TestClockLock());
        if (TestClock()) return TestClock()();
    }
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool IsClockForTesting() { return gHasTestClock.load(std::memory_order_acquire); }

void SetClockForTesting(std::function<std::uint64_t()> clock) {
    std::lock_guard<std::mutex> hold(TestClockLock());
    const bool has = static_cast<bool>(clock);
    TestClock() = std::move(clock);
    gHasTestClock.store(has, std::memory_order_release);
}

}  // namespace platform
