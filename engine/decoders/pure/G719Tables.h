#pragma once

#include <cstdint>

// The constant tables of the ITU-T G.719 transform codec, as far as the decoder needs them: the
// band layout of the spectrum, the Huffman codes of the norms and of the lattice indices, the
// weights of the bit allocation and the low-rate lattice codebook. Immutable; any thread.
namespace g719 {

constexpr int kFrameLength = 960;     // samples and coefficients per frame
constexpr int kCodedLength = 800;     // coefficients that carry bits (0..20 kHz)
constexpr int kBands = 44;            // bands of the spectrum
constexpr int kBandsWithoutTop = 36;  // bands coded when the frame leaves out the top group
constexpr int kWeightBands = 20;      // the coarser bands of the allocation weights
constexpr int kMaxBitsPerCoefficient = 9;

// First coefficient of each band, and one past the last (kBandStart[kBands] = 800). Four groups:
// 16 bands of 8, 8 of 16, 12 of 24 and 8 of 32 coefficients.
extern const std::int16_t kBandStart[kBands + 1];
inline int BandWidth(int band) { return kBandStart[band + 1] - kBandStart[band]; }

// Width and floor of the 20 weight bands of the allocation.
extern const std::int16_t kWeightWidth[kWeightBands];
extern const std::int16_t kWeightFloor[kWeightBands];

// A prefix code: code and length (bits, most significant first) of each symbol.
struct HuffmanCode {
    std::uint8_t code;
    std::uint8_t length;
};

// The norm differences (32 symbols; the difference is the symbol minus 15).
extern const HuffmanCode kNormCode[32];
// The lattice indices at 2, 3, 4 and 5 bits per coefficient: 4, 8, 16 and 32 symbols, from
// kIndexCodeStart[bits].
extern const HuffmanCode kIndexCode[60];
extern const std::int8_t kIndexCodeStart[6];

// The 256 vectors of the one-bit lattice codebook (8 dimensions, values -2..2).
struct LowRateCodebook {
    std::int8_t v[256][8];
};
const LowRateCodebook& LowRateVectors();

}  // namespace g719
