/*
 * Keeps two tallies and a flag in separate process-wide atomics, so a reader that takes handled
 * and then found may see them from slightly different moments.
 */
#include "library/filling/FolderScanCounters.h"

#include <atomic>

namespace {

std::atomic<std::int32_t> gHandled{0};
std::atomic<std::int32_t> gFound{0};
std::atomic<bool> gCounting{false};

// Counts stop at the largest value instead of wrapping.
void Increment(std::atomic<std::int32_t>& counter) {
    std::int32_t value = counter.load(std::memory_order_relaxed);
    // A failed exchange reloads value, so the limit is tested again before each retry; at
    // INT32_MAX the loop ends without a write.
    while (value < INT32_MAX && !counter.compare_exchange_weak(value, value + 1, std::memory_order_relaxed)) {
    }
}

}  // namespace

void ResetFolderScanCounters() {
    gHandled.store(0);
    gFound.store(0);
    gCounting.store(false);
}

bool IsFolderScanCounting() { return gCounting.load(); }
std::int32_t GetFolderScanHandled() { return gHandled.load(); }
std::int32_t GetFolderScanFound() { return gFound.load(); }

void SetFolderScanCounting(bool counting) { gCounting.store(counting); }
void CountFolderScanHandled() { Increment(gHandled); }
void CountFolderScanFound() { Increment(gFound); }
