#include "engine/decoders/pure/G719Spectrum.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/decoders/pure/G719BitAllocation.h"
#include "engine/decoders/pure/G719Lattice.h"

namespace g719 {

namespace {

constexpr int kNormLevels = 40;  // norm index 0 (loudest) .. 39, 3 dB apart

const PrefixDecoder& NormDecoder() {
    static const PrefixDecoder decoder(kNormCode, 32);
    return decoder;
}

const PrefixDecoder& IndexDecoder(int bits) {
    static const PrefixDecoder decoders[4] = {{kIndexCode + kIndexCodeStart[2], 4},
                                              {kIndexCode + kIndexCodeStart[3], 8},
                                              {kIndexCode + kIndexCodeStart[4], 16},
                                              {kIndexCode + kIndexCodeStart[5], 32}};
    return decoders[bits - 2];
}

int ClampNorm(int v) { return std::clamp(v, 0, kNormLevels - 1); }

// The norms of a transient frame come band by band of the four short blocks interleaved; this is
// the band of each coded norm.
struct TransientNormOrder {
    int band[kBands];
    TransientNormOrder() {
        for (int i = 0; i < 2; ++i) {
            const int from[8] = {i, 21 - i, 22 + i, 43 - i, i + 2, 19 - i, 24 + i, 41 - i};
            for (int k = 0; k < 8; ++k) band[from[k]] = i + 2 * k;
        }
        for (int i = 4; i < kBands / 4; ++i) {
            const int from[4] = {i, 21 - i, 22 + i, 43 - i};
            for (int k = 0; k < 4; ++k) band[from[k]] = 16 + 4 * (i - 4) + k;
        }
    }
};

// Norm indices of all 44 bands (differentially coded, the first in 5 bits, then as Huffman
// codes or 5 bits each).
void ReadNorms(BitReader& reader, bool huffman, bool transient, int (&norm)[kBands]) {
    int coded[kBands];
    coded[0] = reader.Bits(5);
    for (int i = 1; i < kBands; ++i) coded[i] = huffman ? NormDecoder().Decode(reader) : reader.Bits(5);
    int running = coded[0];
    if (!transient) {
        norm[0] = running;
        for (int i = 1; i < kBands; ++i) norm[i] = running = ClampNorm(coded[i] + running - 15);
        return;
    }
    static const TransientNormOrder order;
    norm[order.band[0]] = running;
    for (int i = 1; i < kBands; ++i) norm[order.band[i]] = running = ClampNorm(coded[i] + running - 15);
}

// The lattice indices of each band with bits: for 2 to 9 bits per coefficient one index per
// coefficient (Huffman coded up to 5 bits when the frame says so), for 1 bit one 8-bit index per
// vector of 8.
void ReadIndices(BitReader& reader, const int (&bits)[kBands], int bandCount, bool huffman,
                 int (&index)[kCodedLength]) {
    BitReader r = reader;  // a local copy stays in registers
    for (int band = 0; band < bandCount; ++band) {
        const int v = bits[band];
        const int start = kBandStart[band], width = BandWidth(band);
        int* to = index + start;
        if (v > 1 && huffman && v <= 5) {
            IndexDecoder(v).DecodeRun(r, width, to);
        } else if (v > 1) {
            for (int i = 0; i < width; ++i) to[i] = r.Bits(v);
        } else if (v == 1) {
            for (int i = 0; i < width; i += 8) to[i] = r.Bits(8);
        }
    }
    reader = r;
}

// One band at one bit per coefficient: vectors of the low-rate codebook.
void DequantiseLowRateBand(const int* index, int width, int* out) {
    int previous = 32767;
    for (int i = 0; i < width; i += 8) {
        int vector[8];
        DequantiseLowRate(index[i], previous < 128 && index[i] < 16, vector);
        std::copy(vector, vector + 8, out + i);
        previous = index[i];
    }
}

// Noise filling: bands without bits below the last coded band repeat the coded coefficients
// (in order, over and over), lowered by `noiseLevel` steps of 6 dB; a stationary frame's bands
// above its last coded band mirror the spectrum below them.
void FillSpectrum(const int (&bits)[kBands], bool transient, int noiseLevel, int (&c)[kCodedLength]) {
    int book[kCodedLength];
    int size = 0;
    for (int band = 0; band < kBands; ++band)
        if (bits[band] != 0)
            for (int j = kBandStart[band]; j < kBandStart[band + 1]; ++j) book[size++] = c[j];
    if (size == 0) return;

    int last = kBands - 1;
    if (!transient) {
        for (int band = kBands - 1; band >= 0; --band)
            if (bits[band] != 0) {
                last = band;
                break;
            }
    }
    int at = 0;
    for (int band = 0; band <= last; ++band) {
        if (bits[band] != 0) continue;
        for (int j = kBandStart[band]; j < kBandStart[band + 1]; ++j) {
            c[j] = book[at];
            if (++at >= size) at = 0;
        }
    }
    if (!transient) {
        // Down from the top of the coded part to its middle, then up again, and so on.
        const int top = kBandStart[last + 1];
        const int middle = top / 2;
        int src = top - 1, dst = top;
        while (dst < kCodedLength) {
            while (dst < kCodedLength && src >= middle) c[dst++] = c[src--];
            ++src;
            while (dst < kCodedLength && src < top) c[dst++] = c[src++];
        }
    }
    for (int band = 0; band <= last; ++band)
        if (bits[band] == 0)
            for (int j = kBandStart[band]; j < kBandStart[band + 1]; ++j) c[j] >>= noiseLevel;
}

// The gain of each norm index n: 2^(17 - n / 2), with the codec's own value of the half step.
struct NormGains {
    float gain[kNormLevels];
    NormGains() {
        for (int n = 0; n < kNormLevels; ++n) {
            const float whole = std::ldexp(1.0f, 17 - (n >> 1));
            gain[n] = (n & 1) ? whole * (23170.0f / 32768.0f) : whole;
        }
    }
};

// A transient frame's coefficients come as the four blocks' bands side by side; this is where
// each coded coefficient belongs in the four blocks of 240.
struct TransientCoefficientOrder {
    short to[kCodedLength];
    TransientCoefficientOrder() {
        struct Run {
            int from, length;  // where the first block's run starts in the coded order; its length
        };
        // Per block: runs of 16, 16, 16, 16, 24, 24, 24, 32, 32 coefficients.
        const Run runs[9] = {{0, 16},   {64, 16},  {128, 16}, {192, 16}, {256, 24},
                             {352, 24}, {448, 24}, {544, 32}, {672, 32}};
        for (int block = 0; block < 4; ++block) {
            int into = block * (kFrameLength / 4);
            for (const Run& r : runs)
                for (int j = 0; j < r.length; ++j)
                    to[r.from + r.length * block + j] = static_cast<short>(into++);
        }
    }
};

}  // namespace

void DecodeSpectrum(BitReader& reader, int budget, bool transient, float (&coefficients)[kFrameLength]) {
    const bool allBands = reader.Bit() != 0;
    const bool huffmanNorms = reader.Bit() != 0;
    const bool huffmanIndices = reader.Bit() != 0;
    const int bandCount = allBands ? kBands : kBandsWithoutTop;

    const int normStart = reader.Position();
    int norm[kBands];
    ReadNorms(reader, huffmanNorms, transient, norm);
    const int normBits = reader.Position() - normStart - 5;

    int normLog2[kBands], weighted[kBands], order[kBands], bits[kBands];
    for (int b = 0; b < kBands; ++b) normLog2[b] = 34 - norm[b];
    WeightNorms(normLog2, transient, weighted);
    const int allocated = budget - 3 - 5 - normBits;
    AllocateBits(weighted, bandCount, allocated, order, bits);

    int index[kCodedLength];  // read for the bands with bits only
    const int indexStart = reader.Position();
    ReadIndices(reader, bits, bandCount, huffmanIndices, index);
    int spare = allocated - (reader.Position() - indexStart);

    int c[kCodedLength];
    for (int band = 0; band < kBands; ++band) {
        const int start = kBandStart[band], width = BandWidth(band);
        const int v = bits[band];
        if (v > 1) {
            for (int i = 0; i < width; i += 8) {
                int vector[8];
                DequantiseLattice(index + start + i, v, vector);
                std::copy(vector, vector + 8, c + start + i);
            }
        } else if (v == 1) {
            DequantiseLowRateBand(index + start, width, c + start);
        } else {
            std::fill(c + start, c + start + width, 0);
        }
    }

    // Bits the allocation left over code some bands without bits at one bit per coefficient,
    // in rank order, from the first band without bits on.
    int first = kBands;
    for (int r = bandCount - 1; r > 0; --r)
        if (bits[order[r]] == 0) first = r;
    for (int r = first; r < bandCount; ++r) {
        const int band = order[r];
        const int width = BandWidth(band);
        if (bits[band] != 0 || spare < width) continue;
        bits[band] = 1;
        const int start = kBandStart[band];
        for (int i = 0; i < width; i += 8) index[start + i] = reader.Bits(8);
        DequantiseLowRateBand(index + start, width, c + start);
        spare -= width;
    }

    const int noiseLevel = transient ? 0 : reader.Bits(2);
    FillSpectrum(bits, transient, noiseLevel, c);

    static const NormGains gains;
    float spectrum[kCodedLength];
    for (int band = 0; band < kBands; ++band) {
        const float gain = gains.gain[norm[band]];
        for (int j = kBandStart[band]; j < kBandStart[band + 1]; ++j)
            spectrum[j] = static_cast<float>(c[j]) * gain;
    }
    if (!transient) {
        std::copy(std::begin(spectrum), std::end(spectrum), coefficients);
        std::fill(coefficients + kCodedLength, std::end(coefficients), 0.0f);
        return;
    }
    std::fill(std::begin(coefficients), std::end(coefficients), 0.0f);
    static const TransientCoefficientOrder order4;
    for (int j = 0; j < kCodedLength; ++j) coefficients[order4.to[j]] = spectrum[j];
}

}  // namespace g719
