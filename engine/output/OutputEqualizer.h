#pragma once

#include <array>
#include <cstdint>

// What the output thread asks of the equaliser for every block it renders. The equaliser plugs
// its functions in once, before the output starts; until then (and with any function left null)
// the output counts it as inactive with change counter 0, so every block passes unchanged.
//
// The filter state travels with each queued block, so that a block rendered again (after a volume
// or equaliser change) starts from the state its predecessor left.

// 10 bands x 2 channels x {x0, x1, x2, y1, y2}.
using EqFilterState = std::array<float, 100>;

struct OutputEqualizer {
    bool (*isActive)() = nullptr;
    std::int32_t (*changeCount)() = nullptr;
    // Filters `bytes` bytes of interleaved float samples of `channels` channels in place.
    void (*process)(float* samples, std::uint32_t bytes, std::int32_t channels) = nullptr;
    void (*saveState)(EqFilterState& out) = nullptr;
    void (*restoreState)(const EqFilterState& in) = nullptr;
};

// Sets the equaliser's functions (an empty record: none). Before the output starts.
void SetOutputEqualizer(const OutputEqualizer& equalizer);

// The output thread's view. Any thread.
bool IsOutputEqActive();
std::int32_t GetOutputEqChangeCount();
void ProcessOutputEq(float* samples, std::uint32_t bytes, std::int32_t channels);
void SaveOutputEqState(EqFilterState& out);
void RestoreOutputEqState(const EqFilterState& in);
