#include "engine/decoders/pure/G719BitAllocation.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace g719 {

namespace {

constexpr int kMin16 = -32768;

// The fixed-point product of the standard, (a x b) >> 15 rounded down.
int Mult(int a, int b) { return (a * b) >> 15; }

int Saturate16(int v) { return std::clamp(v, -32768, 32767); }

// Shift left (right when negative) with the saturation of 16-bit arithmetic.
int Shift16(int v, int by) { return by >= 0 ? Saturate16(v * (1 << by)) : v >> std::min(-by, 15); }

int BitLength(int v) {
    int n = 0;
    while (v > 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Averages each group of four bands (the four short blocks of a transient frame).
void AverageFours(int (&v)[kBands]) {
    for (int b = 0; b < kBands; b += 4) {
        const int mean = (v[b] + v[b + 1] + v[b + 2] + v[b + 3]) >> 2;
        for (int k = 0; k < 4; ++k) v[b + k] = mean;
    }
}

// The weights the allocation searches, in 16 bits and padded to a width the compiler can take a
// few at a time.
constexpr int kMirror = 48;

// The index of the first of the highest values.
int FirstOfHighest(const std::int16_t (&v)[kMirror]) {
    std::int16_t top = kMin16;
    for (int m = 0; m < kMirror; ++m) top = std::max(top, v[m]);
    int first = 0;
    while (v[first] != top) ++first;
    return first;
}

// The first band of each weight band, and one past the last.
constexpr int kWeightBandStart[kWeightBands + 1] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                    12, 14, 16, 18, 20, 24, 27, 30, 35, 44};

}  // namespace

void WeightNorms(const int (&normLog2)[kBands], bool transient, int (&weighted)[kBands]) {
    int spread[kBands];
    std::copy(std::begin(normLog2), std::end(normLog2), spread);
    if (transient) AverageFours(spread);

    // Band norms to weight bands: a mean of the bands in each, plus a step that grows with the
    // frequency.
    int w[kWeightBands];
    for (int i = 0; i < 10; ++i) w[i] = spread[i] + 3;
    for (int i = 10; i < 13; ++i) w[i] = ((spread[2 * i - 10] + spread[2 * i - 9]) >> 1) + 4;
    for (int i = 13; i < 15; ++i) w[i] = ((spread[2 * i - 10] + spread[2 * i - 9]) >> 1) + 5;
    auto sum = [&](int from, int to) {
        int s = 0;
        for (int b = from; b < to; ++b) s += spread[b];
        return Saturate16(s);
    };
    w[15] = Mult(sum(20, 24), 8192) + 6;
    w[16] = Mult(sum(24, 27), 10923) + 6;
    w[17] = Mult(sum(27, 30), 10923) + 6;
    w[18] = Mult(sum(30, 35), 6553) + 7;
    w[19] = Mult(sum(35, 44), 3641) + 8;

    // Masking: each weight band is at least its neighbours' less a slope (4 upwards, 8
    // downwards) and at least its floor.
    for (int& v : w) v -= 10;
    for (int i = 1; i < kWeightBands; ++i) w[i] = std::max(w[i], w[i - 1] - 4);
    for (int i = kWeightBands - 2; i >= 0; --i) w[i] = std::max(w[i], w[i + 1] - 8);
    for (int i = 0; i < kWeightBands; ++i) w[i] = std::max(w[i], static_cast<int>(kWeightFloor[i]));

    int high = kMin16, low = 32767;
    for (int i = 0; i < kWeightBands; ++i) {
        w[i] = kWeightWidth[i] - w[i];
        high = std::max(high, w[i]);
        low = std::min(low, w[i]);
    }
    for (int& v : w) v -= low;
    const int shift = high == low ? -13 : 2 - BitLength(high - low);
    for (int& v : w) v = Shift16(v, shift);

    for (int i = 0; i < kWeightBands; ++i)
        for (int b = kWeightBandStart[i]; b < kWeightBandStart[i + 1]; ++b) spread[b] = w[i];
    if (transient) AverageFours(spread);
    for (int b = 0; b < kBands; ++b) weighted[b] = spread[b] + normLog2[b];
}

void AllocateBits(int (&weighted)[kBands], int bandCount, int bits, int (&order)[kBands],
                  int (&perBand)[kBands]) {
    const int n = bandCount;
    // Rank: a selection sort, each place taking the first of the highest weights left (so the
    // swaps decide the order of equal weights, as in the standard). `rest` holds the weights not
    // yet placed and the lowest weight elsewhere.
    int y[kBands + 2];
    std::int16_t rest[kMirror];
    std::fill(std::begin(rest), std::end(rest), kMin16);
    for (int b = 0; b < kBands; ++b) order[b] = b;
    for (int b = 0; b < n; ++b) rest[b] = static_cast<std::int16_t>(y[b] = weighted[b]);
    for (int b = n; b < kBands + 2; ++b) y[b] = kMin16;  // never chosen
    for (int i = 0; i + 1 < n; ++i) {
        const int best = FirstOfHighest(rest);
        std::swap(y[i], y[best]);
        std::swap(order[i], order[best]);
        rest[best] = rest[i];
        rest[i] = kMin16;
    }
    for (int b = 0; b < n; ++b) weighted[b] = y[b];
    std::fill(std::begin(perBand), std::end(perBand), 0);

    // One bit per coefficient at a time to the band of the highest weight among the first `reach`
    // ranked ones, each bit lowering its weight by 2 (6 dB), until the budget or the bands run
    // out. The counter of rounds is also the counter of the search for a live band below, as
    // the standard has it, so a search that runs through the bands shortens the rounds.
    // `seen` mirrors y[0..reach] and holds the lowest weight beyond, so that the search for the
    // highest weight runs over a fixed width.
    std::int16_t seen[kMirror];
    std::fill(std::begin(seen), std::end(seen), kMin16);
    int reach = 0;
    auto setReach = [&](int to) {
        to = std::min(to, n);
        for (int m = reach + 1; m <= to; ++m) seen[m] = static_cast<std::int16_t>(y[m]);
        for (int m = to + 1; m <= reach; ++m) seen[m] = kMin16;
        reach = to;
    };
    auto setWeight = [&](int k, int v) {
        y[k] = v;
        seen[k] = static_cast<std::int16_t>(v);
    };
    seen[0] = static_cast<std::int16_t>(y[0]);
    setReach(1);
    int left = bits, before = bits;
    const int rounds = bits >> 3;
    for (int i = 0; i < rounds; ++i) {
        // The first of the highest weights among y[0..reach].
        int k = FirstOfHighest(seen);
        if (k == reach) setReach(reach + 1);
        const int band = order[k];
        const int size = BandWidth(band);
        if (k < n && left >= size && perBand[band] < kMaxBitsPerCoefficient) {
            ++perBand[band];
            setWeight(k, perBand[band] >= kMaxBitsPerCoefficient ? kMin16 : std::max(kMin16, y[k] - 2));
            left -= size;
        } else {
            if (k < n) setWeight(k, kMin16);
            ++k;
            if (k == reach) setReach(reach + 1);
        }
        if (left < 8 || before == left) break;
        before = left;
        if (k > n - 2) {
            for (i = 0; i < n; ++i) {
                if (y[i] > kMin16) {
                    setReach(i + 1);
                    break;
                }
            }
        }
    }

    // What is left goes one bit per coefficient to uncoded bands, then a second bit, of 16 and
    // then of 8 coefficients, in rank order.
    auto topUp = [&](int from, int to, int width, int has) {
        if (left < width) return;
        for (int r = 0; r < n; ++r) {
            const int band = order[r];
            if (band >= from && band < to && perBand[band] == has) {
                perBand[band] = has + 1;
                left -= width;
                if (left < width) break;
            }
        }
    };
    topUp(16, 24, 16, 0);
    topUp(16, 24, 16, 1);
    topUp(0, 16, 8, 0);
    topUp(0, 16, 8, 1);
}

}  // namespace g719
