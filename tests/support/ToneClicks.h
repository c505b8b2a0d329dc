#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// A click detector for a steady tone. For a sine of `hz` at `rate`, the residue
//   e[n] = x[n+1] - 2 x[n] + x[n-1] + (2 - 2 cos(2 pi hz / rate)) x[n]
// is zero at any level and phase (a couple of steps of the 16-bit rounding), stays near zero while
// the tone's level or phase changes slowly (a fade, a volume ramp, two filterings of the tone
// crossfaded), and jumps by the size of any step: a tone that starts or stops in one sample, a
// filter that restarts under the signal, a block rendered with other settings than its neighbour.
struct ToneClick {
    double size = 0;        // the largest |e|
    std::size_t frame = 0;  // the frame n where it lies
    int channel = 0;
};

// Over every channel of interleaved 16-bit samples, frames [fromFrame, toFrame) (clipped to what
// is there; the first and last frame have no neighbours and are left out).
ToneClick FindToneClick(const std::vector<std::int16_t>& samples, double hz, std::size_t fromFrame = 0,
                        std::size_t toFrame = std::numeric_limits<std::size_t>::max(), int channels = 2,
                        double rate = 48000.0);

// "size 1234 at frame 5678 (channel 0): ..., -20894, -10485, ..." for a test's message: the click
// and the samples of its channel around it.
std::string DescribeToneClick(const std::vector<std::int16_t>& samples, const ToneClick& click,
                              int channels = 2);
