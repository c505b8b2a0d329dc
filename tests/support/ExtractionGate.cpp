/*
 * Makes extraction steps wait on a mutex and condition variable until a permit, opening or stop
 * request releases them.
 */
#include "tests/support/ExtractionGate.h"

#include <chrono>

#include "engine/input/LocalStream.h"

ExtractionGate::ExtractionGate() {
    LocalStream::SetExtractionStepForTesting([this](const std::function<bool()>& stopping) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The stop request comes without a notification: look again every millisecond.
        while (!open_ && permits_ == 0) {
            // A stopped step uses no permit and is not counted in passed_.
            if (stopping()) return;
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        }
        if (!open_) --permits_;
        ++passed_;
    });
}

ExtractionGate::~ExtractionGate() {
    // Opening first releases a step still waiting before the hook is removed.
    Open();
    LocalStream::SetExtractionStepForTesting(nullptr);
}

void ExtractionGate::Allow(int chunks) {
    std::lock_guard<std::mutex> lock(mutex_);
    permits_ += chunks;
    changed_.notify_all();
}

void ExtractionGate::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

int ExtractionGate::Passed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return passed_;
}
