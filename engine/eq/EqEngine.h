#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/eq/EqCoefficients.h"
#include "engine/eq/EqPresets.h"
#include "engine/output/OutputEqualizer.h"

static_assert(kEqStateBands == static_cast<std::size_t>(kEqBandCount));

// The output side of the equaliser: ten peaking filters in series, a preamp and the automatic
// gain reduction against clipping, run over each rendered block.
//
// A change of the settings while a sound plays is as smooth as a change of the volume: the first
// block rendered with the new settings is filtered twice, the old way from the state the block
// before it left, and the new way from a state that the new filters reach by running over the
// block before (from the state that block started from), and the two are crossfaded over the
// block. No filter ever restarts under the signal: a flat band and a switched-off equaliser keep
// the history of what passes them, so a band that is raised, or the equaliser switched on, goes on
// from the sound it was given. The gain reduction moves across a block from the value of the block
// before to its new one, instead of in one step at the block's start.
//
// Threads: the player thread sets the preamp, the bands and the switch; the output thread runs
// Process and moves the running state. The settings are atomics read as one snapshot (a change in
// progress is waited out, briefly); the change counter, raised after every change, makes the
// output render a block rendered during a change again. The running state belongs to whichever
// thread runs Process (the output thread; tests run their own engines).
class EqEngine {
public:
    EqEngine();

    // Player thread. The preamp target = 10^(dB / 20); the next block goes to it. Counter + 1.
    void SetPreamp(float gainDb);
    // Player thread. Band 0..9 (others ignored): stores the gain, designs the band; counter + 1.
    void SetBand(int band, float gainDb);
    // Player thread. The active switch; counter + 1. The filters keep their history either way.
    void SetActive(bool active);

    bool IsActive() const { return active_.load(std::memory_order_acquire); }
    std::int32_t ChangeCount() const { return changes_.load(std::memory_order_acquire); }
    // The thread that runs Process: the gain the next block goes to (the preamp target while
    // nothing has been filtered with the current preamp).
    float Gain() const;
    float PreampTarget() const { return target_.load(std::memory_order_acquire); }
    float BandGain(int band) const;
    EqBandCoefficients Coefficients(int band) const;
    // The settings as the next block would be rendered with them. Any thread.
    EqBlockSettings Settings() const;

    // Filters `bytes` bytes of interleaved floats in place as the continuation of the running
    // state; does nothing for channels other than 1 and 2 or more than 65536 samples. With the
    // equaliser switched off the samples stay as they are (only their history is kept); a change
    // of the settings since the last block is crossfaded over this one. Then adjusts the gain for
    // the next block: x 0.95 when an output sample lay outside [-1, 1], then up by 0.01 towards the
    // target.
    // `previous`, when given, is what the block before was made from (see EqPreviousBlock): a
    // change brings the new filters up to the sound over it.
    void Process(float* samples, std::uint32_t bytes, std::int32_t channels,
                 const EqPreviousBlock& previous = EqPreviousBlock{});

    // The running state, moved in and out by the output thread for each block it renders.
    void SaveState(EqBlockState& out) const { out = running_; }
    void RestoreState(const EqBlockState& in) { running_ = in; }
    // Forgets the running state: the next block starts from rest.
    void ResetState() { running_ = EqBlockState{}; }
    // RestoreState(before), Process, SaveState(after).
    void Render(float* samples, std::uint32_t bytes, std::int32_t channels, const EqBlockState& before,
                EqBlockState& after, const EqPreviousBlock& previous = EqPreviousBlock{});

private:
    // Player thread: the snapshot's bracket around one change.
    void BeginChange();
    void EndChange();

    std::atomic<bool> active_{false};
    std::atomic<std::int32_t> changes_{0};
    // Odd while a setter writes; a snapshot read across a change is read again.
    std::atomic<std::uint32_t> sequence_{0};
    std::array<std::atomic<float>, kEqBandCount> bandGain_;
    std::array<std::array<std::atomic<float>, 5>, kEqBandCount> coefficients_;
    std::atomic<float> target_{1.0f};
    EqBlockState running_;
    // Output thread, for a block being crossfaded: the old settings' rendering of it, and the
    // block before, which the new filters run over first.
    std::vector<float> oldWay_;
    std::vector<float> warmUp_;
};

// The process-wide equaliser that the output thread runs.
EqEngine& GetEqEngine();

// The process-wide equaliser's operations under the names the rest of the engine uses.
void SetEqPreamp(float gainDb);
void SetEqBand(int band, float gainDb);
void RenderEqualizer(float* samples, std::uint32_t bytes, std::int32_t channels, const EqBlockState& before,
                     const EqPreviousBlock& previous, EqBlockState& after);
bool IsEqActive();
std::int32_t GetEqChangeCount();
