#pragma once

#include <array>
#include <cstdint>

// What the output thread asks of the equaliser for every block it renders. The equaliser plugs
// its functions in once, before the output starts; until then (and with any function left null)
// the output has none: its change counter is 0 and every block passes unchanged.
//
// Each rendered block keeps what the equaliser needs to render the next block as its continuation
// (the filter state, the gain reduction and the settings it was rendered with), so that a block
// rendered again after a volume or equaliser change starts from what its predecessor left, and a
// change of the settings crossfades from the old filtering to the new over the first block
// rendered with them.

inline constexpr std::size_t kEqStateBands = 10;

// The settings a block was rendered with.
struct EqBlockSettings {
    bool active = false;
    float preampTarget = 1.0f;
    std::array<float, kEqStateBands> bandGain{};
    std::array<std::array<float, 5>, kEqStateBands> coefficients{};

    bool operator==(const EqBlockSettings&) const = default;
};

struct EqBlockState {
    // False in a value-initialised record: nothing was rendered before (a start from silence), so
    // the next block starts the settings of its time from rest.
    bool valid = false;
    EqBlockSettings settings;
    float gain = 1.0f;      // the preamp and gain reduction that the next block goes to
    float heldGain = 1.0f;  // the one this block ended with
    // Band-major: band, channel, {x0, x1, x2, y1, y2}.
    std::array<float, kEqStateBands * 2 * 5> filter{};
};

// What the block before the rendered one was made from, for an equaliser that brings a new
// filtering up to the sound before it crossfades to it: that block's input (its samples times
// `gain`, as many as the rendered block has) and the state it started from.
struct EqPreviousBlock {
    const float* samples = nullptr;  // null: not at hand (that block has played)
    float gain = 1.0f;
    const EqBlockState* start = nullptr;
};

struct OutputEqualizer {
    std::int32_t (*changeCount)() = nullptr;
    // Renders `bytes` bytes of interleaved float samples of `channels` channels in place as the
    // block that follows `before` (made as `previous` says), and writes what it leaves into
    // `after`.
    void (*render)(float* samples, std::uint32_t bytes, std::int32_t channels, const EqBlockState& before,
                   const EqPreviousBlock& previous, EqBlockState& after) = nullptr;
};

// Sets the equaliser's functions (an empty record: none). Before the output starts.
void SetOutputEqualizer(const OutputEqualizer& equalizer);

// The output thread's view. Any thread.
bool IsOutputEqInstalled();
std::int32_t GetOutputEqChangeCount();
// Without an equaliser `after` is a value-initialised record and the samples stay.
void RenderOutputEq(float* samples, std::uint32_t bytes, std::int32_t channels, const EqBlockState& before,
                    const EqPreviousBlock& previous, EqBlockState& after);
