#pragma once

#include <atomic>
#include <cstdint>

// The lock of the program's own shared data: one byte inside the guarded object.
// Acquire is an atomic exchange; a waiter sleeps 1 ms between tries and never spins.
// Not recursive, no owner, no time-out: whoever holds it releases it.
class ByteLock {
public:
    ByteLock() = default;
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;
    ~ByteLock() { Release(); }

    // Blocks (1 ms sleeps) until the lock is ours.
    void Acquire();
    // Takes the lock when it is free; never waits.
    bool TryAcquire() { return state_.exchange(1, std::memory_order_acquire) == 0; }
    void Release() { state_.store(0, std::memory_order_release); }
    // A snapshot only: another thread may take or drop the lock right after.
    bool IsHeld() const { return state_.load(std::memory_order_relaxed) != 0; }

private:
    std::atomic<std::uint8_t> state_{0};
};

// Holds a ByteLock for a scope. Release may be called early; releasing twice is harmless.
class ByteLockGuard {
public:
    explicit ByteLockGuard(ByteLock& lock) : lock_(&lock) { lock_->Acquire(); }
    ByteLockGuard(const ByteLockGuard&) = delete;
    ByteLockGuard& operator=(const ByteLockGuard&) = delete;
    ~ByteLockGuard() { Release(); }

    void Release() {
        if (lock_) {
            lock_->Release();
            lock_ = nullptr;
        }
    }

private:
    ByteLock* lock_;
};
