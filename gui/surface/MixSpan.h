#pragma once

// The mix step over a whole span, four pixels at a time where the processor has SSE2: each
// channel is one 16-bit lane, the product (q - p) * w fits 16 signed bits, the shift is
// arithmetic and the pack clamps to 0..255, so every lane equals the scalar MixPixel exactly.
// Used by the kernels' own sources only.

#include <cstdint>

#include "gui/surface/PixelWeights.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// d[i] = mix(s[i], d[i], weight(alpha of s[i])); where skipTransparent, a source of alpha 0
// leaves d[i] as it is. weight returns 0..127.
template <typename Weight>
void MixSourceOverSpan(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, bool skipTransparent,
                       Weight weight) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    // Lanes blue, green, red get the weight, alpha gets 0, so alpha stays the source's.
    auto lanes = [](std::uint32_t w0, std::uint32_t w1) {
        constexpr std::uint64_t kColourLanes = 0x0000000100010001ull;
        return _mm_set_epi64x(static_cast<long long>(w1 * kColourLanes),
                              static_cast<long long>(w0 * kColourLanes));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i wLow = lanes(weight(s[i] >> 24), weight(s[i + 1] >> 24));
        const __m128i wHigh = lanes(weight(s[i + 2] >> 24), weight(s[i + 3] >> 24));
        const __m128i sLow = _mm_unpacklo_epi8(sp, zero);
        const __m128i sHigh = _mm_unpackhi_epi8(sp, zero);
        const __m128i low = _mm_add_epi16(
            sLow, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(dp, zero), sLow), wLow), 7));
        const __m128i high = _mm_add_epi16(
            sHigh,
            _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(dp, zero), sHigh), wHigh), 7));
        __m128i out = _mm_packus_epi16(low, high);
        if (skipTransparent) {
            const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(sp, alphaBits), zero);
            out = _mm_or_si128(_mm_and_si128(keep, dp), _mm_andnot_si128(keep, out));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t sa = s[i] >> 24;
        if (skipTransparent && sa == 0) continue;
        d[i] = MixPixel(s[i], d[i], static_cast<int>(weight(sa)));
    }
}

// d[i] = mix(c, d[i], w) for a constant pixel c.
inline void MixColorOverSpan(std::uint32_t* d, std::int32_t n, std::uint32_t c, int w) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i cp = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(c)), zero);
    const __m128i wl = _mm_set_epi16(0, static_cast<short>(w), static_cast<short>(w), static_cast<short>(w),
                                     0, static_cast<short>(w), static_cast<short>(w), static_cast<short>(w));
    for (; i + 4 <= n; i += 4) {
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i low = _mm_add_epi16(
            cp, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(dp, zero), cp), wl), 7));
        const __m128i high = _mm_add_epi16(
            cp, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(dp, zero), cp), wl), 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) d[i] = MixPixel(c, d[i], w);
}
