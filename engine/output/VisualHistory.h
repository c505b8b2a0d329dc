#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// A short history of rendered output blocks (their first 512 floats, after volume and equaliser,
// with their play time) from which the equaliser window draws its level meter: one slot per
// queued block.
//
// Threads: the output thread stores, the UI thread reads, without a lock; every value is an
// atomic, so a read that overlaps a store only mixes two blocks' samples for one meter frame.
class VisualHistory {
public:
    static constexpr std::size_t kSlots = 62;
    static constexpr std::size_t kFloats = 512;
    static constexpr double kEmpty = -1000000.0;
    using Block = std::array<float, kFloats>;

    VisualHistory() { Reset(); }

    // Every slot empty.
    void Reset();
    // The first slot holding a time within 0.04 s of t (exclusive), else the next slot in turn.
    std::size_t FindSlot(double t);
    // Keeps the first 512 floats under time t; blocks shorter than that are not kept.
    void Store(const float* floats, std::size_t count, double t);
    // The slot whose time lies in [t - 0.04, t + 0.04), or -1.
    int FindCurrentSlot(double t) const;
    // The current slot's floats; false when there is none.
    bool GetBlock(double t, Block& out) const;
    // The largest magnitude in the current slot, 0 when there is none.
    float Peak(double t) const;

private:
    std::array<std::atomic<double>, kSlots> times_;
    std::array<std::array<std::atomic<float>, kFloats>, kSlots> floats_;
    std::atomic<std::uint32_t> rotating_{0};
};

// The process-wide history that the output keeps and the equaliser window reads; the meter's
// queries use the shown play position (GetPlaybackTimeSeconds).
void ResetVisualHistory();
void StoreVisualBlock(const float* floats, std::size_t count, double t);
int FindCurrentVisualSlot();
bool GetCurrentVisualBlock(VisualHistory::Block& out);
float GetVisualPeak();
