#pragma once

#include <array>

// The five numbers of one band's filter as the per-block processing uses them:
// y = x0*c0 + x1*c1 + x2*c2 + y1*c3 + y2*c4 (c3 and c4 already carry the feedback's sign).
using EqBandCoefficients = std::array<float, 5>;

// The equaliser's filters are designed for the output format's rate.
inline constexpr float kEqSampleRate = 48000.0f;

// The peaking filter of the audio EQ cookbook with alpha = sin(w0) / 2, in single precision, for
// a centre frequency in Hz and a gain in dB, at kEqSampleRate. Pure; any thread.
EqBandCoefficients DesignEqBand(float frequency, float gainDb);

// 10^(dB / 20) in single precision.
float EqGainFromDb(float gainDb);
