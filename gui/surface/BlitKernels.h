#pragma once

#include <cstdint>

// Row kernels of the surface blits. Each processes n pixels of one row: d is the destination,
// s the source (which must not overlap d, except for BlitCopy). s has alpha sa, d is written.
// n <= 0 does nothing. Any thread; the caller owns both rows.

// d = s.
void BlitCopy(std::uint32_t* d, const std::uint32_t* s, std::int32_t n);
// By the source's alpha: sa = 0 skips, sa = 255 copies, else d = mix(s, d, W[sa]).
void BlitBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n);
// A constant alpha k for every pixel: d = mix(s, d, W[k]).
void BlitConstAlpha(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t k);
// A constant alpha k combined with the source's: sa = 0 skips, sa = 255 gives mix(s, d, W[k]),
// else mix(s, d, T[k][sa]).
void BlitConstAlphaBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t k);
// Moves the source toward the colour c (amount 255 keeps the source, 0 gives about c); the
// source's alpha becomes 2 * ((ca * sa) >> 9) and the result is written, not blended.
void BlitTint(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t amount, std::uint32_t c);
// The tint of BlitTint blended over d with weight (ca * sa) >> 9 out of 128; d keeps its alpha.
void BlitTintBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint8_t amount,
                   std::uint32_t c);
// Every channel, alpha included: d = clamp(s + (o - 128)).
void BlitShift(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint32_t o);
// The shifted source h blended by the source's alpha: sa = 0 skips, 255 gives h, else mix(h, d, W[sa]).
void BlitShiftBlend(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, std::uint32_t o);

// The current-colour rule over a span: transparent draws nothing, opaque stores, else blends.
void DrawColorSpan(std::uint32_t* d, std::int32_t n, std::uint32_t c);

// Alpha union: for source value m (taken every sourceStep bytes) and destination alpha a,
// m' = (m * opacity) >> 8 and the alpha becomes 2 * T[255 - m'][255 - a]. Colours are untouched.
void UnionAlphaSpan(std::uint32_t* d, const std::uint8_t* m, std::int32_t sourceStep, std::int32_t n,
                    std::uint8_t opacity);

// Each colour channel becomes (c * (a >> 1)) >> 7; alpha is kept.
void PremultiplySpan(std::uint32_t* d, std::int32_t n);
