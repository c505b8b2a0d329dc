#pragma once

#include <array>

#include "core/settings/Settings.h"

// The ten bands of the graphic equaliser and its built-in presets. A row holds the ten band gains
// from the lowest band up, then the preamp, all in dB. Row 0 is the user's own (kept with the
// settings, see EqSettings.h); the table here holds zeros for it.

inline constexpr int kEqBandCount = 10;
static_assert(kEqUserValueCount == kEqBandCount + 1, "a preset row is the ten bands and the preamp");

using EqPresetRow = std::array<float, kEqUserValueCount>;

// Centre frequencies in Hz, lowest first.
inline constexpr std::array<float, kEqBandCount> kEqBandFrequencies = {32.0f,   64.0f,   125.0f,  250.0f,  500.0f,
                                                                       1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};

// The built-in row of a preset 0..22 (row 0 all zeros); null for any other index. Any thread.
const EqPresetRow* GetBuiltInEqPreset(int index);

// The preset's shown name (at most 6 UTF-16 units), null for an index outside 0..22. Any thread.
const char16_t* GetEqPresetName(int index);
