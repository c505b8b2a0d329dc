/*
 * Row loops behind the blits. The blending ones rest on mix(p, q, w), which moves the colours of p
 * toward q by w / 128 and keeps the alpha of p, so the argument order decides whose alpha
 * survives. Weights are looked up in kPixelWeights; some kernels hand the span to the MixSpan
 * templates, the others go pixel by pixel.
 */
#include "gui/surface/BlitKernels.h"

#include <cstring>

#include "gui/surface/MixSpan.h"
#include "gui/surface/PixelWeights.h"

namespace {

// clamp(s + (o - 128)) on every channel, alpha included.
constexpr std::uint32_t ShiftPixel(std::uint32_t s, std::uint32_t o) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The sum must be signed: 10 with offset 100 gives -18, which clamps to 0, while 250 with
        // offset 148 gives 270 and clamps to 255. An offset of 128 changes nothing.
        const int channel = static_cast<int>((s >> shift) & 255) + static_cast<int>((o >> shift) & 255) - 128;
        out |= ClampChannel(channel) << shift;
    }
    return out;
}

// s with its alpha byte replaced by 2 * k, k = (ca * sa) >> 9.
constexpr std::uint32_t TintSourceAlpha(std::uint32_t s, std::uint32_t k) {
    // k is at most (255 * 255) >> 9 = 127, so the doubled value is at most 254 and fits the alpha
    // byte.
    return (s & 0x00FFFFFFu) | (2 * k) << 24;
}

}  // namespace

void BlitCopy(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
    // The test also keeps a negative n from turning into a huge size_t. memmove allows the two
    // rows to overlap.
    if (n > 0) std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
}

void BlitBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
    // sa = 255 needs no case of its own: W[255] = 0 gives s.
    MixSourceOverSpan(d, s, n, true, [](std::uint32_t sa) -> std::uint32_t { return kPixelWeights.w[sa]; });
}

void BlitConstAlpha(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t k) {
    const std::uint32_t w = kPixelWeights.w[k];
    // Nothing is skipped here: a transparent source pixel still mixes in its colours, and d takes
    // the source's alpha.
    MixSourceOverSpan(d, s, n, false, [w](std::uint32_t) { return w; });
}

void BlitConstAlphaBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t k) {
    const std::uint32_t wk = kPixelWeights.w[k];
    const std::uint8_t* row = kPixelWeights.t[k];
    // The weight may be requested for alpha 0 too, since the four-pixel path looks up all its
    // pixels first and discards the transparent ones afterwards.
    MixSourceOverSpan(d, s, n, true,
                      [wk, row](std::uint32_t sa) -> std::uint32_t { return sa == 255 ? wk : row[sa]; });
}

void BlitTint(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t amount,
              std::uint32_t c) {
    const std::uint32_t ca = AlphaOf(c);
    const int w = kPixelWeights.w[amount];
    for (std::int32_t i = 0; i < n; ++i) {
        // With ca = 128 and sa = 255, k is 32640 >> 9 = 63 and the written alpha 126.
        const std::uint32_t k = (ca * AlphaOf(s[i])) >> 9;
        d[i] = MixPixel(TintSourceAlpha(s[i], k), c, w);
    }
}

void BlitTintBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t amount,
                   std::uint32_t c) {
    const std::uint32_t ca = AlphaOf(c);
    const int w = kPixelWeights.w[amount];
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t sa = AlphaOf(s[i]);
        if (sa == 0) continue;
        const std::uint32_t k = (ca * sa) >> 9;
        const std::uint32_t t = MixPixel(TintSourceAlpha(s[i], k), c, w);
        // d comes first so that its alpha is kept; the tinted pixel is the one mixed in.
        d[i] = MixPixel(d[i], t, kPixelWeights.v[2 * k]);
    }
}

void BlitShift(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint32_t o) {
    for (std::int32_t i = 0; i < n; ++i) d[i] = ShiftPixel(s[i], o);
}

void BlitShiftBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint32_t o) {
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t sa = AlphaOf(s[i]);
        if (sa == 0) continue;
        const std::uint32_t h = ShiftPixel(s[i], o);
        // The weight uses the source's alpha from before the shift, but the alpha stored is the
        // shifted one in h.
        d[i] = sa == 255 ? h : MixPixel(h, d[i], kPixelWeights.w[sa]);
    }
}

void DrawColorSpan(std::uint32_t* d, std::int32_t n, std::uint32_t c) {
    const std::uint32_t ca = AlphaOf(c);
    if (ca == 0) return;
    if (ca == 255) {
        for (std::int32_t i = 0; i < n; ++i) d[i] = c;
        return;
    }
    MixColorOverSpan(d, n, c, kPixelWeights.w[ca]);
}

void UnionAlphaSpan(std::uint32_t* d, const std::uint8_t* m, std::int32_t sourceStep, std::int32_t n,
                    std::uint8_t opacity) {
    for (std::int32_t i = 0; i < n; ++i) {
        // Dividing by 256 means that full mask and full opacity give 65025 >> 8 = 254, not 255.
        const std::uint32_t covered =
            (std::uint32_t{m[static_cast<std::ptrdiff_t>(i) * sourceStep]} * opacity) >> 8;
        const std::uint32_t a = AlphaOf(d[i]);
        // The table is indexed with what each side leaves uncovered. Its entries are weights on a
        // 0..127 scale, hence the doubling, and the resulting alpha is an even number.
        const std::uint32_t alpha = 2u * kPixelWeights.t[255 - covered][255 - a];
        d[i] = (d[i] & 0x00FFFFFFu) | alpha << 24;
    }
}

void PremultiplySpan(std::uint32_t* d, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t p = d[i];
        const std::uint32_t half = kPixelWeights.v[AlphaOf(p)];
        // Even opaque pixels darken slightly: 255 at alpha 255 becomes (255 * 127) >> 7 = 253. A
        // second pass over the same span would darken them again.
        const std::uint32_t r = (((p >> 16) & 255) * half) >> 7;
        const std::uint32_t g = (((p >> 8) & 255) * half) >> 7;
        const std::uint32_t b = ((p & 255) * half) >> 7;
        d[i] = (p & kAlphaMask) | r << 16 | g << 8 | b;
    }
}
