/*
 * Keeps the start of rendered blocks in a fixed set of slots keyed by play time and looks them up
 * by time. A block stored at nearly the time of an earlier one replaces it; any other takes the
 * next slot in rotation and overwrites what that held. The free functions apply this to one shared
 * history at the shown play position.
 */
#include "engine/output/VisualHistory.h"

#include <cmath>

#include "engine/output/PlaybackPosition.h"

namespace {

constexpr double kHalfBlock = 0.04;
// Block times lie exactly 40 ms apart; without a margin, rounding would decide whether a
// neighbour counts as "within 0.04 s".
constexpr double kMargin = 1e-6;

}  // namespace

void VisualHistory::Reset() {
    for (auto& t : times_) t.store(kEmpty, std::memory_order_release);
}

std::size_t VisualHistory::FindSlot(double t) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        const double slot = times_[i].load(std::memory_order_acquire);
        // With a slot at 1.00, a block at 1.02 reuses it, while its neighbour at 1.04 does not:
        // 0.04 is not below 0.039999.
        if (slot > kEmpty && std::fabs(slot - t) < kHalfBlock - kMargin) return i;
    }
    // Load and store are separate steps, which suffices with one storing thread.
    const std::uint32_t next = (rotating_.load(std::memory_order_acquire) + 1) % kSlots;
    rotating_.store(next, std::memory_order_release);
    return next;
}

void VisualHistory::Store(const float* floats, std::size_t count, double t) {
    if (!floats || count < kFloats) return;
    const std::size_t slot = FindSlot(t);
    times_[slot].store(t, std::memory_order_release);
    for (std::size_t k = 0; k < kFloats; ++k) floats_[slot][k].store(floats[k], std::memory_order_relaxed);
}

int VisualHistory::FindCurrentSlot(double t) const {
    for (std::size_t i = 0; i < kSlots; ++i) {
        const double slot = times_[i].load(std::memory_order_acquire);
        // The margin shifts both ends down: at t = 1.00 a slot at 0.96 is inside and one at 1.04
        // outside. Two neighbours can match; the lowest index wins.
        if (slot > kEmpty && slot >= t - kHalfBlock - kMargin && slot < t + kHalfBlock - kMargin) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool VisualHistory::GetBlock(double t, Block& out) const {
    const int slot = FindCurrentSlot(t);
    if (slot < 0) return false;
    for (std::size_t k = 0; k < kFloats; ++k) {
        out[k] = floats_[static_cast<std::size_t>(slot)][k].load(std::memory_order_relaxed);
    }
    return true;
}

float VisualHistory::Peak(double t) const {
    Block block;
    if (!GetBlock(t, block)) return 0.0f;
    float peak = 0.0f;
    for (const float v : block) peak = std::fmax(peak, std::fabs(v));
    return peak;
}

namespace {

VisualHistory& History() {
    static VisualHistory history;
    return history;
}

}  // namespace

void ResetVisualHistory() { History().Reset(); }
void StoreVisualBlock(const float* floats, std::size_t count, double t) { History().Store(floats, count, t); }
int FindCurrentVisualSlot() { return History().FindCurrentSlot(GetPlaybackTimeSeconds()); }
bool GetCurrentVisualBlock(VisualHistory::Block& out) { return History().GetBlock(GetPlaybackTimeSeconds(), out); }
float GetVisualPeak() { return History().Peak(GetPlaybackTimeSeconds()); }
