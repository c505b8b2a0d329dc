#pragma once

#include <cstdint>

#include "engine/pcm/PcmFormat.h"

// Sample-width and channel conversions of the mixer. Pure functions over caller buffers; any
// thread. Integer samples are little-endian and signed, except 8-bit samples, which are unsigned.
// Built without fused multiply-adds (the whole tree is), so the figures are exact.

// Converts `samples` samples from srcBits to dstBits (8, 16, 24, 32 or -32 for float). Integer
// widths move the top bytes; integer to float divides negative values by 2^(bits-1) and positive
// ones by 2^(bits-1) - 1 (32-bit: both by 2^31); float to integer is FloatToPcm. False, with
// nothing written, for a pair the table has no entry for (a 64-bit float source, equal widths
// are copied).
bool ConvertSampleBits(std::int32_t dstBits, std::int32_t srcBits, const std::uint8_t* in, std::uint8_t* out,
                       std::uint32_t samples);

// Clips each value to [-1, 1] (NaN counts as 0), then 8-bit: 128 + trunc(127 x); 16-bit:
// trunc(32767 x) in single precision; 24-bit: trunc(8388607 x) in single precision, three bytes;
// 32-bit: trunc(2147483647 x) (in double precision: the single-precision constant would be 2^31
// and overflow at 1.0). Truncation is toward zero. False for another width.
bool FloatToPcm(std::int32_t bits, std::uint32_t count, const float* in, std::uint8_t* out);
// The same for the values times `gain` (each multiplied in single precision first, exactly as a
// separate pass would): a block's volume and its conversion in one pass.
bool FloatToPcm(std::int32_t bits, std::uint32_t count, const float* in, float gain, std::uint8_t* out);

// Float interleaved audio to stereo float: mono is written to both channels; 6 channels in the
// order FL, FR, C, LFE, BL, BR become left = FL + C + 0.5 BL and right = FR + C + 0.5 BR (the LFE
// dropped, nothing scaled or clipped). `n` is the source byte count; returns the bytes written,
// 0 for any other layout or a destination that is not stereo float.
std::uint32_t ConvertChannelsToStereo(const PcmFormat& destination, const PcmFormat& source, const std::uint8_t* in,
                                      std::uint8_t* out, std::uint32_t n);
