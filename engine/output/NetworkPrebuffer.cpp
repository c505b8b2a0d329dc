/*
 * Turns byte counts into a hold-or-play answer. The Check that meets a new underrun fixes a byte
 * target from the stream's rate; later calls, made with `buffering` set, compare the arrived bytes
 * with it, and the one that ends the hold starts the quiet period. Percent uses the count Check
 * last stored, so it moves only when Check runs.
 */
#include "engine/output/NetworkPrebuffer.h"

#include <algorithm>

void NetworkPrebuffer::SetStream(std::int64_t sizeBytes, std::int64_t stopMs) {
    size_.store(sizeBytes, std::memory_order_release);
    stopMs_.store(stopMs, std::memory_order_release);
}

bool NetworkPrebuffer::Check(std::uint64_t nowMs, bool idle, bool buffering, bool atEnd) {
    // 1.
    if (idle) return false;
    // 2. Shortly after buffering ended, an underrun is let through.
    const std::uint64_t retry = retryTick_.load(std::memory_order_acquire);
    if (retry != 0 && nowMs < retry) return false;
    // 3. A local file, or a download that has finished, never buffers.
    PrebufferInput* input = input_.load(std::memory_order_acquire);
    if (!input || !input->IsLoading()) return false;
    const std::int64_t available = input->BytesAvailable();
    lastAvailable_.store(available, std::memory_order_release);
    // 4.
    if (buffering) {
        // Reaching the target exactly still holds. After ResetLength the target is 0, so a single
        // available byte ends the hold.
        if (!atEnd && available <= target_.load(std::memory_order_acquire)) return true;
        retryTick_.store(nowMs + kQuietMs, std::memory_order_release);
        return false;
    }
    if (atEnd) return false;
    // 5. A new underrun: the byte rate from the size and the length (a guessed rate when either is
    // missing), and a longer prebuffer than last time.
    const std::int64_t size = size_.load(std::memory_order_acquire);
    const std::int64_t stopMs = stopMs_.load(std::memory_order_acquire);
    std::int64_t bytesPerSecond = kFallbackBytesPerSecond;
    if (size > 0 && stopMs > 0) bytesPerSecond = std::max<std::int64_t>(1, size * 1000 / stopMs);
    std::uint32_t length = lengthMs_.load(std::memory_order_acquire);
    length = length < kFirstMs ? kFirstMs : std::min(length + kStepMs, kMaxMs);
    lengthMs_.store(length, std::memory_order_release);
    atUnderrun_.store(available, std::memory_order_release);
    // The target is an absolute count, hence the added `available`: 4,800,000 bytes over 240,000
    // ms give 20,000 bytes/s, so a first 2000 ms hold waits for 40,000 more.
    target_.store(static_cast<std::int64_t>(length) * bytesPerSecond / 1000 + available, std::memory_order_release);
    return true;
}

void NetworkPrebuffer::ResetLength() {
    target_.store(0, std::memory_order_release);
    lengthMs_.store(0, std::memory_order_release);
}

void NetworkPrebuffer::PostponeRetry(std::uint64_t nowMs) {
    // An expired tick stays nonzero, so this also opens a new quiet period after an old one has
    // run out.
    if (retryTick_.load(std::memory_order_acquire) != 0) retryTick_.store(nowMs + kResumeDelayMs, std::memory_order_release);
}

int NetworkPrebuffer::Percent(bool buffering) const {
    const std::int64_t target = target_.load(std::memory_order_acquire);
    const std::int64_t from = atUnderrun_.load(std::memory_order_acquire);
    // Also keeps the divisor below positive.
    if (!buffering || target <= from) return 0;
    const std::int64_t gained = std::max<std::int64_t>(0, lastAvailable_.load(std::memory_order_acquire) - from);
    return static_cast<int>(std::min<std::int64_t>(100, gained * 100 / (target - from)));
}
