// Drawing one surface onto another: copy, blend, constant alpha, tint, shift and the stretch.

#include <algorithm>

#include "gui/surface/BlitKernels.h"
#include "gui/surface/ScaleKernels.h"
#include "gui/surface/Surface.h"
#include "gui/surface/SurfaceLoops.h"

// Pixels are copied as they are when the caller asks for opaque or the source has no alpha;
// otherwise the source's alpha blends them. Blit clips against both surfaces, so the kernels only
// get row runs that lie inside them.
void Surface::DrawSurface(const Surface& src, std::int32_t x, std::int32_t y, bool opaque) {
    if (opaque || !src.hasAlpha_) {
        Blit(src, x, y, [](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) { BlitCopy(d, s, n); });
    } else {
        Blit(src, x, y, [](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) { BlitBlend(d, s, n); });
    }
}

// Alpha 0 draws nothing, and 255 goes to DrawSurface with opaque off, so a source with alpha still
// blends. Only 1 to 254 reach the constant-alpha kernels.
void Surface::DrawSurfaceAlpha(const Surface& src, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    if (alpha == 0) return;
    if (alpha == 255) {
        DrawSurface(src, x, y, false);
    } else if (src.hasAlpha_) {
        Blit(src, x, y, [alpha](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
            BlitConstAlphaBlend(d, s, n, alpha);
        });
    } else {
        Blit(src, x, y, [alpha](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
            BlitConstAlpha(d, s, n, alpha);
        });
    }
}

// The tint is this surface's current colour, not the source's.
void Surface::DrawSurfaceTinted(const Surface& src, std::int32_t x, std::int32_t y, std::uint8_t amount) {
    const std::uint32_t c = color_;
    if (src.hasAlpha_) {
        Blit(src, x, y, [amount, c](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
            BlitTintBlend(d, s, n, amount, c);
        });
    } else {
        Blit(src, x, y, [amount, c](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
            BlitTint(d, s, n, amount, c);
        });
    }
}

void Surface::DrawSurfaceShifted(const Surface& src, std::int32_t x, std::int32_t y,
                                 std::uint32_t offsetColor) {
    if (src.hasAlpha_) {
        Blit(src, x, y, [offsetColor](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
            BlitShiftBlend(d, s, n, offsetColor);
        });
    } else {
        Blit(src, x, y, [offsetColor](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
            BlitShift(d, s, n, offsetColor);
        });
    }
}

void Surface::DrawSurfaceScaled(const Surface& src, std::int32_t x, std::int32_t y, std::int32_t w,
                                std::int32_t h) {
    if (!rows_ || !src.rows_ || w <= 0 || h <= 0 || src.width_ < 2 || src.height_ < 2) return;
    // The stretch would read rows it has already overwritten, so a self-draw goes through a copy.
    // The copy is another object, so the call nests only once.
    if (&src == this) {
        const Surface copy(src);
        if (copy.rows_) DrawSurfaceScaled(copy, x, y, w, h);
        return;
    }
    PixelBounds cut;
    if (!CutRectToBounds(x, y, w, h, {clipLeft_, clipTop_, clipRight_, clipBottom_}, &cut)) return;
    // Source pixels per target pixel with 16 fraction bits: 100 source columns over w = 200 give
    // 32768, half a pixel. The sum is 64-bit because a width of 32768 shifted by 16 no longer fits
    // a signed 32-bit value.
    const std::int64_t stepX = (std::int64_t{src.ClipWidth()} << 16) / w;
    const std::int64_t stepY = (std::int64_t{src.ClipHeight()} << 16) / h;
    // Target pixels cut off by the clip still advance the source position: at half a pixel per
    // step, 10 columns cut at the left start the row 5 source pixels in.
    const std::int64_t x0 = (std::int64_t{src.clipLeft_} << 16) + (cut.left - std::int64_t{x}) * stepX;
    const std::int64_t y0 = (std::int64_t{src.clipTop_} << 16) + (cut.top - std::int64_t{y}) * stepY;
    const std::int32_t count = cut.right - cut.left + 1;
    const std::int32_t lastColumn = src.width_ - 1;
    for (std::int32_t row = cut.top; row <= cut.bottom; ++row) {
        const std::int64_t sy = y0 + (row - cut.top) * stepY;
        const std::int32_t sourceRow =
            static_cast<std::int32_t>(std::min<std::int64_t>(sy >> 16, src.height_ - 1));
        std::uint32_t* d = rows_[row] + cut.left;
        ScaleRow(d, count, src.rows_[sourceRow], lastColumn, x0, stepX);
        // The fraction of sy weighs the row below: 0x18000 is row 1 with weight 128. The last
        // source row has none below it and stays as scaled.
        if (sourceRow + 1 < src.height_) {
            BlendNextRow(d, count, src.rows_[sourceRow + 1], lastColumn, x0, stepX,
                         static_cast<std::uint32_t>(sy >> 8) & 255);
        }
    }
}
