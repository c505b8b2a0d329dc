#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/eq/EqCoefficients.h"
#include "engine/eq/EqPresets.h"
#include "engine/output/OutputEqualizer.h"

// The output side of the equaliser: ten peaking filters in series, a preamp and the automatic
// gain reduction against clipping, run over each rendered block.
//
// Threads: the player thread sets the preamp, the bands and the switch; the output thread runs
// Process and moves the filter state. The coefficients, the gains and g are atomics read without a
// lock, so a block rendered during a change may mix old and new values; the change counter (raised
// after every change) makes the output render such a block again. The filter state belongs to the
// output thread alone.
class EqEngine {
public:
    EqEngine();

    // Player thread. target = 10^(dB / 20); g = target; counter + 1.
    void SetPreamp(float gainDb);
    // Player thread. Band 0..9 (others ignored): stores the gain, designs the band; counter + 1.
    void SetBand(int band, float gainDb);
    // Player thread. The active switch; turning it off zeroes the filter state (the output thread
    // does so before it next filters, since the state is its own). Counter + 1.
    void SetActive(bool active);

    bool IsActive() const { return active_.load(std::memory_order_acquire); }
    std::int32_t ChangeCount() const { return changes_.load(std::memory_order_acquire); }
    float Gain() const { return gain_.load(std::memory_order_acquire); }
    float PreampTarget() const { return target_.load(std::memory_order_acquire); }
    float BandGain(int band) const;
    EqBandCoefficients Coefficients(int band) const;

    // Output thread. Filters `bytes` bytes of interleaved floats in place; does nothing unless
    // active, with 1 or 2 channels and at most 65536 samples. Then adjusts g for the next call:
    // x 0.95 when an output sample lay outside [-1, 1], then up by 0.01 towards the target.
    void Process(float* samples, std::uint32_t bytes, std::int32_t channels);

    // Output thread (or whichever thread runs Process).
    void SaveState(EqFilterState& out);
    void RestoreState(const EqFilterState& in) { state_ = in; }
    void ResetState() { state_.fill(0.0f); }

private:
    static constexpr std::size_t kStateFloats = 5;

    void TakePendingReset();

    std::atomic<bool> active_{false};
    std::atomic<std::int32_t> changes_{0};
    std::array<std::atomic<float>, kEqBandCount> bandGain_;
    std::array<std::array<std::atomic<float>, 5>, kEqBandCount> coefficients_;
    std::atomic<float> target_{1.0f};
    std::atomic<float> gain_{1.0f};
    std::atomic<bool> resetPending_{false};
    // Band-major: band, channel, {x0, x1, x2, y1, y2}.
    EqFilterState state_{};
};

// The process-wide equaliser that the output thread runs.
EqEngine& GetEqEngine();

// The process-wide equaliser's operations under the names the rest of the engine uses.
void SetEqPreamp(float gainDb);
void SetEqBand(int band, float gainDb);
void ProcessEqualizer(float* samples, std::uint32_t bytes, std::int32_t channels);
void SaveEqState(EqFilterState& out);
void RestoreEqState(const EqFilterState& in);
void ResetEqState();
bool IsEqActive();
std::int32_t GetEqChangeCount();
