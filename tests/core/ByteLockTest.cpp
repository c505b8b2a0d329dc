/*
 * Exercises ByteLock and ByteLockGuard, mostly from several threads: one winner among simultaneous
 * tries, blocking until release, protection of a plain counter, and the guard's release at scope
 * exit or on an exception. Latches line threads up so that they contend, and atomic flags tell the
 * main thread how far the waiter has come. Each test makes its own lock, so no state passes
 * between tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/util/ByteLock.h"

TEST(ByteLock, OnlyOneOfTwoSimultaneousTriesWins) {
    for (int round = 0; round < 200; ++round) {
        ByteLock lock;
        std::latch start(2);
        std::atomic<int> winners{0};
        auto contender = [&] {
            start.arrive_and_wait();
            // The winner never releases, so the loser fails however late its try comes. A test and
            // set done in two steps could let both through in some of the 200 rounds.
            if (lock.TryAcquire()) winners.fetch_add(1);
        };
        std::thread a(contender), b(contender);
        a.join();
        b.join();
        ASSERT_EQ(winners.load(), 1) << "round " << round;
    }
}

TEST(ByteLock, WaiterGetsTheLockOnlyAfterRelease) {
    ByteLock lock;
    lock.Acquire();

    std::atomic<bool> waiting{false}, acquired{false}, mayRelease{false};
    std::thread waiter([&] {
        waiting = true;
        ByteLockGuard guard(lock);
        acquired = true;
        while (!mayRelease) std::this_thread::yield();
    });
    while (!waiting) std::this_thread::yield();
    // However far the waiter got, it cannot be inside while we hold the lock.
    EXPECT_FALSE(acquired.load());
    lock.Release();

    while (!acquired) std::this_thread::yield();
    EXPECT_FALSE(lock.TryAcquire());  // the waiter holds it now
    mayRelease = true;
    waiter.join();
    EXPECT_TRUE(lock.TryAcquire());  // its guard released it
    lock.Release();
}

TEST(ByteLock, GuardsACounterAcrossThreads) {
    ByteLock lock;
    long counter = 0;  // deliberately not atomic: only the lock protects it
    std::atomic<int> inside{0}, maxInside{0};
    constexpr int kThreads = 3, kRounds = 2000;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                ByteLockGuard guard(lock);
                const int now = inside.fetch_add(1) + 1;
                int seen = maxInside.load();
                // Raises the maximum to now. A failed exchange reloads seen, so the loop ends once
                // another thread has stored a value at least as large.
                while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
                }
                ++counter;
                inside.fetch_sub(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds);
    EXPECT_EQ(maxInside.load(), 1);
}

TEST(ByteLockGuard, ReleasesOnceAndWhenAnExceptionPasses) {
    ByteLock lock;
    {
        ByteLockGuard guard(lock);
        EXPECT_TRUE(lock.IsHeld());
        guard.Release();
        EXPECT_FALSE(lock.IsHeld());
        // Someone else takes it; the guard's destructor must not drop their hold.
        ASSERT_TRUE(lock.TryAcquire());
    }
    EXPECT_TRUE(lock.IsHeld());
    lock.Release();

    try {
        ByteLockGuard guard(lock);
        // Unwinding destroys the guard before the handler is entered, so the lock is already free
        // at the check below.
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(lock.IsHeld());
}
