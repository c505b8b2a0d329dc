#include "engine/decoders/pure/G719Lattice.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/decoders/pure/G719Tables.h"

namespace g719 {

namespace {

constexpr int kOffset = 4;  // the shift of the lattice, in the normalised scale

}  // namespace

// The index is the point's coordinates in the lattice's generator basis modulo 2^bits; the point
// is what is left after taking away the nearest multiple of 2^bits of D8 (integer vectors of
// even sum). That multiple is found in the standard's fixed point, x = point / 2^bits with
// 13 - bits fraction bits (from 7 bits on the lowest bits of the point fall away, which decides
// its halves): each component rounded to the nearest integer, halves toward zero, and when the
// sum comes out odd, the component rounded the furthest goes the other way. Indices below 2^bits
// keep every value well inside 16 bits, so the standard's saturations never act here.
namespace {

template <int kBits>
void Dequantise(const int* index, int (&out)[8]) {
    constexpr int kFraction = 13 - kBits;
    constexpr int kMask = (1 << kFraction) - 1, kHalf = 1 << (kFraction - 1);
    int point[8];
    point[0] = 2 * index[0];
    for (int i = 1; i < 8; ++i) {
        point[0] += index[i];
        point[i] = index[i];
    }
    int x[8], c[8], sum = 0;
    for (int i = 0; i < 8; ++i) {
        if constexpr (kFraction >= kBits)
            x[i] = point[i] << (kFraction - kBits);
        else
            x[i] = point[i] >> (kBits - kFraction);
        const int rest = (x[i] & kMask) - kHalf;
        c[i] = (x[i] >> kFraction) + ((rest > 0) | ((rest == 0) & (x[i] < 0)));
        sum += c[i];
    }
    if (sum & 1) {
        int worst = 0, error = 0;
        for (int i = 0; i < 8; ++i) {
            const int e = std::abs(x[i] - c[i] * (1 << kFraction));
            if (e > error) {
                error = e;
                worst = i;
            }
        }
        c[worst] += x[worst] - c[worst] * (1 << kFraction) >= 0 ? 1 : -1;
    }
    for (int i = 0; i < 8; ++i) {
        const int y = point[i] - c[i] * (1 << kBits);
        out[i] = ((y * ((1 << kFraction) * 6144)) >> 15) + kOffset;
    }
}

}  // namespace

void DequantiseLattice(const int* index, int bits, int (&out)[8]) {
    switch (bits) {
        case 2:
            return Dequantise<2>(index, out);
        case 3:
            return Dequantise<3>(index, out);
        case 4:
            return Dequantise<4>(index, out);
        case 5:
            return Dequantise<5>(index, out);
        case 6:
            return Dequantise<6>(index, out);
        case 7:
            return Dequantise<7>(index, out);
        case 8:
            return Dequantise<8>(index, out);
        default:
            return Dequantise<9>(index, out);
    }
}

void DequantiseLowRate(int index, bool flat, int (&out)[8]) {
    if (flat) {
        std::fill(std::begin(out), std::end(out), kOffset);
        return;
    }
    const auto& v = LowRateVectors().v[index & 255];
    for (int i = 0; i < 8; ++i) out[i] = ((v[i] * 256 * 29789) >> 15) + kOffset;
}

}  // namespace g719
