#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

enum class ThreadPriority { Idle, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

// Sets the calling thread's priority. Idle is the time-sharing policy at nice 19; the raised
// levels are tried and quietly left at normal when the system does not allow them.
// Never changes the priority of the process as a whole.
void SetCurrentThreadPriority(ThreadPriority priority);

// A thread that runs one body and can be asked whether it is still running.
// The destructor joins, so a Thread never outlives its owner.
class Thread {
public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread at the given priority. False when one is already running
    // or the system refused a thread. Call only from the owning thread.
    bool Start(std::function<void()> body, ThreadPriority priority = ThreadPriority::Normal);
    // True from Start until the body has returned.
    bool IsRunning() const { return running_ && running_->load(std::memory_order_acquire); }
    // Waits for the body to return (nothing to do when none ran). Never call from the thread itself.
    void Join();

private:
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> running_;
};

}  // namespace platform
