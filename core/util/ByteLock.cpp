/*
 * Waits for the lock by swapping in 1 until the old value was 0.
 */
#include "core/util/ByteLock.h"

#include "platform/Clock.h"

void ByteLock::Acquire() {
    while (state_.exchange(1, std::memory_order_acquire) != 0) {
        platform::SleepMs(1);
    }
}
