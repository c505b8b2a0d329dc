/*
 * Resamples a row of 32-bit pixels at fixed-point positions and blends the row below into it. One
 * bilinear output row takes two calls in order: the scale pass fills d, then the blend pass mixes
 * the next source row into what d holds. Both calls need the same n, lastColumn, x0 and step, or
 * the two samples belong to different columns. The public functions only choose whether alpha is
 * carried; the loops and the sampling are shared.
 */
#include "gui/surface/ScaleKernels.h"

#include "gui/surface/PixelWeights.h"

namespace {

// One bilinear sample: each colour channel (W[f] * p0 + V[f] * p1) >> 7. With bits 32 the alpha
// byte is interpolated with exact weights, ((256 - f) * a0 + f * a1) >> 8, so that an opaque
// picture stays opaque; with bits 24 it is 0.
std::uint32_t Sample(const std::uint32_t* row, std::int32_t lastColumn, std::int64_t x, int bits) {
    std::int64_t column = x >> 16;
    if (column > lastColumn) column = lastColumn;
    if (column < 0) column = 0;
    const std::uint32_t p0 = row[column];
    const std::uint32_t p1 = row[column < lastColumn ? column + 1 : column];
    const std::uint32_t f = static_cast<std::uint32_t>(x >> 8) & 255;
    // W[f] + V[f] is 127 for every f, so the sum needs no clamp: a flat channel of 255 gives 255 *
    // 127 >> 7 = 253.
    const std::uint32_t w0 = kPixelWeights.w[f];
    const std::uint32_t w1 = kPixelWeights.v[f];
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (w0 * ((p0 >> shift) & 255) + w1 * ((p1 >> shift) & 255)) >> 7;
        out |= c << shift;
    }
    if (bits == 32) out |= (((256 - f) * (p0 >> 24) + f * (p1 >> 24)) >> 8) << 24;
    return out;
}

// The mix step on the colour bytes; with bits 32 the alpha byte moves toward n's by exactly fy/256.
std::uint32_t MixSelected(std::uint32_t r, std::uint32_t n, std::uint32_t fy, int bits) {
    const std::uint32_t mixed = MixPixel(r, n, kPixelWeights.v[fy]);
    if (bits == 24) return mixed;
    const int a = static_cast<int>(r >> 24);
    const int alpha = a + (((static_cast<int>(n >> 24) - a) * static_cast<int>(fy)) >> 8);
    return (mixed & 0x00FFFFFFu) | ClampChannel(alpha) << 24;
}

void ScaleRowImpl(std::uint32_t* d, std::int32_t n, const std::uint32_t* row, std::int32_t lastColumn,
                  std::int64_t x0, std::int64_t step, int bits) {
    // With x0 = 0 and step = 0x8000, d[1] samples at column 0 with f = 128: weights 63 and 64, so
    // channels 0 and 200 give 100.
    std::int64_t x = x0;
    for (std::int32_t i = 0; i < n; ++i, x += step) d[i] = Sample(row, lastColumn, x, bits);
}

void BlendNextRowImpl(std::uint32_t* d, std::int32_t n, const std::uint32_t* nextRow, std::int32_t lastColumn,
                      std::int64_t x0, std::int64_t step, std::uint32_t fy, int bits) {
    fy &= 255;
    // Returning here leaves the scaled row as it is and never reads nextRow.
    if (fy == 0) return;
    std::int64_t x = x0;
    for (std::int32_t i = 0; i < n; ++i, x += step)
        d[i] = MixSelected(d[i], Sample(nextRow, lastColumn, x, bits), fy, bits);
}

}  // namespace

void ScaleRow(std::uint32_t* d, std::int32_t n, const std::uint32_t* row, std::int32_t lastColumn,
              std::int64_t x0, std::int64_t step) {
    ScaleRowImpl(d, n, row, lastColumn, x0, step, 24);
}

void BlendNextRow(std::uint32_t* d, std::int32_t n, const std::uint32_t* nextRow, std::int32_t lastColumn,
                  std::int64_t x0, std::int64_t step, std::uint32_t fy) {
    BlendNextRowImpl(d, n, nextRow, lastColumn, x0, step, fy, 24);
}

void ScaleRowWithAlpha(std::uint32_t* d, std::int32_t n, const std::uint32_t* row, std::int32_t lastColumn,
                       std::int64_t x0, std::int64_t step) {
    ScaleRowImpl(d, n, row, lastColumn, x0, step, 32);
}

// Follows ScaleRowWithAlpha; BlendNextRow in its place would leave the first row's alpha unmixed.
void BlendNextRowWithAlpha(std::uint32_t* d, std::int32_t n, const std::uint32_t* nextRow,
                           std::int32_t lastColumn, std::int64_t x0, std::int64_t step, std::uint32_t fy) {
    BlendNextRowImpl(d, n, nextRow, lastColumn, x0, step, fy, 32);
}
