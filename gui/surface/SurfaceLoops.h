#pragma once

// The row loops every surface operation is built on; included by the surface's own sources only.

#include "gui/surface/ClipMath.h"
#include "gui/surface/Surface.h"

template <typename Op>
void Surface::ForRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Op op) {
    if (!rows_) return;
    PixelBounds cut;
    if (!CutRectToBounds(x, y, w, h, {clipLeft_, clipTop_, clipRight_, clipBottom_}, &cut)) return;
    const std::int32_t count = cut.right - cut.left + 1;
    for (std::int32_t row = cut.top; row <= cut.bottom; ++row) op(rows_[row] + cut.left, count);
}

template <typename Kernel>
void Surface::Blit(const Surface& src, std::int32_t x, std::int32_t y, Kernel kernel) {
    if (!rows_ || !src.rows_) return;
    if (&src == this) {
        // Rows of one surface may overlap in any direction: draw from a copy.
        const Surface copy(src);
        if (!copy.rows_) return;
        Blit(copy, x, y, kernel);
        return;
    }
    BlitRegion region;
    if (!PlaceRegion({src.clipLeft_, src.clipTop_, src.clipRight_, src.clipBottom_}, x, y,
                     {clipLeft_, clipTop_, clipRight_, clipBottom_}, &region)) {
        return;
    }
    for (std::int32_t i = 0; i < region.h; ++i) {
        kernel(rows_[region.dstY + i] + region.dstX, src.rows_[region.srcY + i] + region.srcX, region.w);
    }
}
