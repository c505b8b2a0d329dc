#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Holds LocalStream's background extraction back for tests: installed as the extraction step,
// it lets one chunk through per permit, and lets every chunk through once opened. A waiting step
// also returns when its stream stops or aborts. The destructor opens it and uninstalls it:
// declare the gate before the streams it holds back, so that they close first.
class ExtractionGate {
public:
    ExtractionGate();
    ~ExtractionGate();
    ExtractionGate(const ExtractionGate&) = delete;
    ExtractionGate& operator=(const ExtractionGate&) = delete;

    void Allow(int chunks = 1);
    void Open();
    // Chunks that passed the gate so far.
    int Passed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int permits_ = 0;
    int passed_ = 0;
    bool open_ = false;
};

// Waits (polling, bounded to 20 s) until the predicate holds; false when it never did. A hang
// guard for tests, not a measure of time.
template <typename Predicate>
bool WaitUntil(Predicate predicate);

#include <chrono>
#include <thread>

template <typename Predicate>
bool WaitUntil(Predicate predicate) {
    for (int i = 0; i < 20000; ++i) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return predicate();
}
