#include "engine/decoders/pure/G719Lattice.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/decoders/pure/G719Tables.h"

namespace g719 {

namespace {

constexpr int kOffset = 4;  // the shift of the lattice, in the normalised scale

int Saturate16(int v) { return std::clamp(v, -32768, 32767); }
int Shift16(int v, int by) { return by >= 0 ? Saturate16(v * (1 << by)) : v >> std::min(-by, 15); }
int Mult(int a, int b) { return (a * b) >> 15; }

// The point of D8 (integer vectors of even sum) nearest to x / 2^fraction, x in fixed point
// with `fraction` bits: each component rounded to the nearest integer (halves toward zero), and
// when the sum comes out odd, the component rounded the furthest goes the other way.
void NearestD8(const int (&x)[8], int fraction, int (&c)[8]) {
    const int mask = (1 << fraction) - 1;
    const int half = 1 << (fraction - 1);
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const int rest = (x[i] & mask) - half;
        int up = rest > 0 ? 1 : 0;
        if (rest == 0 && x[i] < 0) up = 1;
        c[i] = (x[i] >> fraction) + up;
        sum += c[i];
    }
    if ((sum & 1) == 0) return;
    int worst = 0, error = 0;
    for (int i = 0; i < 8; ++i) {
        const int e = x[i] - c[i] * (1 << fraction);
        if (std::abs(e) > error) {
            error = std::abs(e);
            worst = i;
        }
    }
    const int e = x[worst] - c[worst] * (1 << fraction);
    c[worst] += e >= 0 ? 1 : -1;
}

}  // namespace

void DequantiseLattice(const int* index, int bits, int (&out)[8]) {
    // The index is the point's coordinates in the lattice's generator basis modulo 2^bits; the
    // point is what is left after taking away the nearest multiple of 2^bits of D8.
    const int fraction = 13 - bits;
    const int scale = fraction - bits;
    int point[8];
    point[0] = 2 * index[0];
    for (int i = 1; i < 8; ++i) point[0] += index[i];
    for (int i = 1; i < 8; ++i) point[i] = index[i];
    int scaled[8];
    for (int i = 0; i < 8; ++i) scaled[i] = Shift16(point[i], scale);
    int wrap[8];
    NearestD8(scaled, fraction, wrap);
    for (int i = 0; i < 8; ++i) {
        const int y = Saturate16(point[i] - Shift16(wrap[i], bits));
        out[i] = Saturate16(Mult(Shift16(y, fraction), 6144) + kOffset);
    }
}

void DequantiseLowRate(int index, bool flat, int (&out)[8]) {
    if (flat) {
        std::fill(std::begin(out), std::end(out), kOffset);
        return;
    }
    const auto& v = LowRateVectors().v[index & 255];
    for (int i = 0; i < 8; ++i) out[i] = Saturate16(Mult(v[i] * 256, 29789) + kOffset);
}

}  // namespace g719
