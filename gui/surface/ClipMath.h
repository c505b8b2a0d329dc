#pragma once

#include <algorithm>
#include <cstdint>

// Inclusive pixel bounds: columns left..right, rows top..bottom.
struct PixelBounds {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = -1;
    std::int32_t bottom = -1;
};

// Cuts the rectangle (x, y, w, h), which covers columns x..x + w - 1 and rows y..y + h - 1, to the
// bounds; false when w or h is not positive or nothing is left. In 64 bits, so no sum overflows.
inline bool CutRectToBounds(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                            const PixelBounds& to, PixelBounds* out) {
    if (w <= 0 || h <= 0 || to.right < to.left || to.bottom < to.top) return false;
    const std::int64_t left = std::max<std::int64_t>(x, to.left);
    const std::int64_t top = std::max<std::int64_t>(y, to.top);
    const std::int64_t right = std::min<std::int64_t>(x + w - 1, to.right);
    const std::int64_t bottom = std::min<std::int64_t>(y + h - 1, to.bottom);
    if (left > right || top > bottom) return false;
    *out = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
            static_cast<std::int32_t>(bottom)};
    return true;
}

// A copy of a source region into a destination: the source region (its clip area) lands with its
// top-left corner at (x, y) and is cut to the destination's clip; the source start moves by the
// amount cut off at the left and top.
struct BlitRegion {
    std::int32_t dstX = 0;
    std::int32_t dstY = 0;
    std::int32_t srcX = 0;
    std::int32_t srcY = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

inline bool PlaceRegion(const PixelBounds& source, std::int64_t x, std::int64_t y, const PixelBounds& dstClip,
                        BlitRegion* out) {
    const std::int64_t w = std::int64_t{source.right} - source.left + 1;
    const std::int64_t h = std::int64_t{source.bottom} - source.top + 1;
    PixelBounds cut;
    if (!CutRectToBounds(x, y, w, h, dstClip, &cut)) return false;
    out->dstX = cut.left;
    out->dstY = cut.top;
    out->srcX = static_cast<std::int32_t>(source.left + (cut.left - x));
    out->srcY = static_cast<std::int32_t>(source.top + (cut.top - y));
    out->w = cut.right - cut.left + 1;
    out->h = cut.bottom - cut.top + 1;
    return true;
}
