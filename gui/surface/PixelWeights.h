#pragma once

#include <cstdint>

// The 7-bit weights every blend of the toolkit uses, and the one mix step that all kernels share.
// Their rounding is part of the look: a pixel test may compare results bit for bit.
//
// Pixels are little-endian ARGB words (bytes blue, green, red, alpha), not premultiplied.

struct PixelWeightTables {
    // W[a] = (255 - a) >> 1: the weight of the destination when something of alpha a is drawn on it.
    std::uint8_t w[256];
    // V[a] = a >> 1.
    std::uint8_t v[256];
    // T[u][n] = 127 - ((u * n) >> 9): the weight of a constant alpha u combined with a pixel alpha n.
    std::uint8_t t[256][256];
};

constexpr PixelWeightTables MakePixelWeightTables() {
    PixelWeightTables tables{};
    for (int a = 0; a < 256; ++a) {
        tables.w[a] = static_cast<std::uint8_t>((255 - a) >> 1);
        tables.v[a] = static_cast<std::uint8_t>(a >> 1);
        for (int n = 0; n < 256; ++n) tables.t[a][n] = static_cast<std::uint8_t>(127 - ((a * n) >> 9));
    }
    return tables;
}

// Built by the compiler: the tables exist before any surface is drawn and never change.
inline constexpr PixelWeightTables kPixelWeights = MakePixelWeightTables();

inline constexpr std::uint32_t kAlphaMask = 0xFF000000u;

constexpr std::uint32_t AlphaOf(std::uint32_t argb) { return argb >> 24; }

constexpr std::uint32_t ClampChannel(int value) {
    return value < 0 ? 0u : value > 255 ? 255u : static_cast<std::uint32_t>(value);
}

// One channel of the mix step: p + (((q - p) * w) >> 7), the shift rounding toward minus infinity.
constexpr std::uint32_t MixChannel(std::uint32_t p, std::uint32_t q, int w) {
    const int pi = static_cast<int>(p);
    return ClampChannel(pi + (((static_cast<int>(q) - pi) * w) >> 7));
}

// mix(p, q, w): blue, green and red move from p toward q by w/128; the alpha byte is p's.
constexpr std::uint32_t MixPixel(std::uint32_t p, std::uint32_t q, int w) {
    return (p & kAlphaMask) | (MixChannel((p >> 16) & 255, (q >> 16) & 255, w) << 16) |
           (MixChannel((p >> 8) & 255, (q >> 8) & 255, w) << 8) | MixChannel(p & 255, q & 255, w);
}

// Drawing the colour c over d: nothing when c is transparent, c itself when opaque, else the
// blend, which carries c's alpha (not a combination of both).
constexpr std::uint32_t DrawColorOver(std::uint32_t d, std::uint32_t c) {
    const std::uint32_t ca = AlphaOf(c);
    if (ca == 0) return d;
    if (ca == 255) return c;
    return MixPixel(c, d, kPixelWeights.w[ca]);
}
