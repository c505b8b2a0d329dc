// Operations on the alpha bytes alone: setting, adding, subtracting, gradients, the alpha union,
// premultiplying and the transfers to and from masks.

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "gui/surface/AlphaMask.h"
#include "gui/surface/BlitKernels.h"
#include "gui/surface/GradientSteps.h"
#include "gui/surface/Surface.h"
#include "gui/surface/SurfaceLoops.h"

// The shifts by 24 work in any byte order, but UnionAlpha addresses the alpha byte directly at
// offset 3, which holds only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian ARGB words");

namespace {

// Builds the per-row operation that ForRect runs. The shifted alpha is captured by value, so the
// lambda stays valid after this function returns. With a = 255, 0x80123456 becomes 0xFF123456.
auto SetAlphaOp(std::uint8_t a) {
    const std::uint32_t alpha = std::uint32_t{a} << 24;
    return [alpha](std::uint32_t* p, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) p[i] = (p[i] & 0x00FFFFFFu) | alpha;
    };
}

auto AddAlphaOp(std::uint8_t a) {
    return [a](std::uint32_t* p, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) {
            // The sum is capped before the shift: 200 + 100 = 300 becomes 255, whereas 300 << 24
            // would lose its top bit and leave alpha 44.
            const std::uint32_t sum = std::min<std::uint32_t>(255, (p[i] >> 24) + a);
            p[i] = (p[i] & 0x00FFFFFFu) | sum << 24;
        }
    };
}

auto SubtractAlphaOp(std::uint8_t a) {
    return [a](std::uint32_t* p, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint32_t alpha = p[i] >> 24;
            // The values are unsigned, so the comparison comes first; 10 - 20 would wrap to a huge
            // number instead of stopping at 0.
            const std::uint32_t rest = alpha > a ? alpha - a : 0;
            p[i] = (p[i] & 0x00FFFFFFu) | rest << 24;
        }
    };
}

// A coordinate far outside every surface stays far outside instead of wrapping.
std::int32_t SaturateCoord(std::int64_t v) {
    // For y = INT32_MAX and h = 10, the bottom row stays at INT32_MAX; a plain cast would wrap it
    // to a negative row.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void Surface::SetPixelAlpha(std::int32_t x, std::int32_t y, std::uint8_t a) {
    ForRect(x, y, 1, 1, SetAlphaOp(a));
}

void Surface::SetAlphaHLine(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t a) {
    if (x1 > x2) std::swap(x1, x2);
    // The inclusive ends 7 and 3 are swapped to cover columns 3 to 7, a count of 5. The count is
    // taken in 64 bits because the full coordinate range holds 2^32 columns.
    ForRect(x1, y, std::int64_t{x2} - x1 + 1, 1, SetAlphaOp(a));
}

void Surface::SetAlphaVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint8_t a) {
    if (y1 > y2) std::swap(y1, y2);
    ForRect(x, y1, 1, std::int64_t{y2} - y1 + 1, SetAlphaOp(a));
}

void Surface::SetAlphaRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t a) {
    ForRect(x, y, w, h, SetAlphaOp(a));
}

void Surface::AddPixelAlpha(std::int32_t x, std::int32_t y, std::uint8_t a) {
    ForRect(x, y, 1, 1, AddAlphaOp(a));
}

void Surface::AddAlphaHLine(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t a) {
    if (x1 > x2) std::swap(x1, x2);
    ForRect(x1, y, std::int64_t{x2} - x1 + 1, 1, AddAlphaOp(a));
}

// Sums build up where calls overlap: two crossing lines of 16 raise their shared pixel by 32.
// Within one line each pixel is raised once.
void Surface::AddAlphaVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint8_t a) {
    if (y1 > y2) std::swap(y1, y2);
    ForRect(x, y1, 1, std::int64_t{y2} - y1 + 1, AddAlphaOp(a));
}

void Surface::AddAlphaRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t a) {
    ForRect(x, y, w, h, AddAlphaOp(a));
}

void Surface::SubtractAlpha(std::int32_t w, std::int32_t h, std::uint8_t a) {
    // The rectangle starts at the surface's origin, not at the clip's corner: with a clip from
    // (10, 10) and w = h = 15, only the 5 x 5 pixels from (10, 10) to (14, 14) change.
    ForRect(0, 0, w, h, SubtractAlphaOp(a));
}

void Surface::AlphaGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                            std::uint8_t fromAlpha, std::uint8_t toAlpha, bool vertical) {
    StepAlphaGradient(x, y, w, h, fromAlpha, toAlpha, vertical, false);
}

void Surface::AddAlphaGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                               std::uint8_t fromAlpha, std::uint8_t toAlpha, bool vertical) {
    StepAlphaGradient(x, y, w, h, fromAlpha, toAlpha, vertical, true);
}

// Draws the gradient as one-pixel-thick lines, each with a single alpha: rows when vertical,
// columns otherwise. The add flag chooses between raising the alpha and replacing it.
void Surface::StepAlphaGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                std::uint8_t fromAlpha, std::uint8_t toAlpha, bool vertical, bool add) {
    if (w <= 0 || h <= 0 || !rows_) return;
    const std::int32_t lines = vertical ? h : w;
    // The steps span the full length, not the visible part, so clipping hides lines without
    // shifting the gradient.
    const GradientSteps steps(fromAlpha, toAlpha, lines);
    const std::int64_t start = vertical ? y : x;
    // Only lines inside the clip are visited. With y = -10, h = 100 and clip rows 0 to 49, i runs
    // from 10 to 59; with no overlap, last falls below first and the loop does not run.
    const std::int64_t first = std::max<std::int64_t>(0, (vertical ? clipTop_ : clipLeft_) - start);
    const std::int64_t last =
        std::min<std::int64_t>(lines - 1, (vertical ? clipBottom_ : clipRight_) - start);
    for (std::int64_t i = first; i <= last; ++i) {
        const auto a = static_cast<std::uint8_t>(steps.At(i));
        const std::int64_t at = start + i;
        if (vertical) {
            // The two operations are lambdas of different types, so each needs its own ForRect
            // call.
            if (add)
                ForRect(x, at, w, 1, AddAlphaOp(a));
            else
                ForRect(x, at, w, 1, SetAlphaOp(a));
        } else {
            if (add)
                ForRect(at, y, 1, h, AddAlphaOp(a));
            else
                ForRect(at, y, 1, h, SetAlphaOp(a));
        }
    }
}

void Surface::UnionAlphaMask(const AlphaMask& mask, std::int32_t x, std::int32_t y, std::uint8_t opacity) {
    if (!rows_ || mask.IsEmpty()) return;
    BlitRegion region;
    if (!PlaceRegion({mask.ClipLeft(), mask.ClipTop(), mask.ClipRight(), mask.ClipBottom()}, x, y,
                     {clipLeft_, clipTop_, clipRight_, clipBottom_}, &region)) {
        return;
    }
    for (std::int32_t i = 0; i < region.h; ++i) {
        // A mask has one byte per pixel, hence the step of 1; UnionAlpha passes 4 to walk the
        // alpha bytes of whole pixels.
        UnionAlphaSpan(rows_[region.dstY + i] + region.dstX, mask.Rows()[region.srcY + i] + region.srcX, 1,
                       region.w, opacity);
    }
}

void Surface::UnionAlpha(const Surface& src, std::int32_t x, std::int32_t y, std::uint8_t opacity) {
    Blit(src, x, y, [opacity](std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
        // The alpha byte is the fourth byte of each little-endian word.
        UnionAlphaSpan(d, reinterpret_cast<const std::uint8_t*>(s) + 3, 4, n, opacity);
    });
}

// Works in place, so it belongs after the last drawing; a second call would multiply the colours
// by alpha again.
void Surface::Premultiply() {
    ForRect(clipLeft_, clipTop_, ClipWidth(), ClipHeight(),
            [](std::uint32_t* p, std::int32_t n) { PremultiplySpan(p, n); });
}

void Surface::SetAlphaFromMask(const AlphaMask& mask) {
    if (!rows_) return;
    // Set before the mask is looked at: an empty mask, or one that misses the clip, still marks
    // the surface as having alpha while the alpha bytes keep their values.
    hasAlpha_ = true;
    if (mask.IsEmpty()) return;
    BlitRegion region;
    if (!PlaceRegion({mask.ClipLeft(), mask.ClipTop(), mask.ClipRight(), mask.ClipBottom()}, 0, 0,
                     {clipLeft_, clipTop_, clipRight_, clipBottom_}, &region)) {
        return;
    }
    for (std::int32_t i = 0; i < region.h; ++i) {
        std::uint32_t* d = rows_[region.dstY + i] + region.dstX;
        const std::uint8_t* m = mask.Rows()[region.srcY + i] + region.srcX;
        for (std::int32_t j = 0; j < region.w; ++j) d[j] = (d[j] & 0x00FFFFFFu) | std::uint32_t{m[j]} << 24;
    }
}

void Surface::CopyAlphaToMask(AlphaMask& mask) const {
    // Tested before the clip size is used, because a freed surface keeps its old clip values.
    if (!rows_) {
        mask.Free();
        return;
    }
    // On failure nothing is copied, and the caller gets no sign of it.
    if (!mask.Resize(ClipWidth(), ClipHeight())) return;
    for (std::int32_t i = 0; i < ClipHeight(); ++i) {
        // Surface rows are read from the clip's corner but mask rows are written from 0, so the
        // clip's position is dropped: with a clip at (20, 10), surface pixel (20, 10) becomes mask
        // byte (0, 0).
        const std::uint32_t* s = rows_[clipTop_ + i] + clipLeft_;
        std::uint8_t* m = mask.Rows()[i];
        for (std::int32_t j = 0; j < ClipWidth(); ++j) m[j] = static_cast<std::uint8_t>(s[j] >> 24);
    }
}

// Splits the outline into strips that do not overlap, since adding twice would brighten the shared
// pixels. A 4 x 3 frame takes 4 + 4 for the rows and 1 + 1 for the sides, its 10 outline pixels.
void AddGlowFrame(Surface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::uint8_t a) {
    if (w <= 0 || h <= 0) return;
    // Each outline pixel once: the top row, the bottom row, then the sides between them.
    surface.AddAlphaRect(x, y, w, 1, a);
    // With one row, top and bottom are the same line and must not be added twice.
    if (h == 1) return;
    const std::int32_t bottom = SaturateCoord(std::int64_t{y} + h - 1);
    const std::int32_t below = SaturateCoord(std::int64_t{y} + 1);
    surface.AddAlphaRect(x, bottom, w, 1, a);
    if (h == 2) return;
    surface.AddAlphaRect(x, below, 1, h - 2, a);
    // With one column, the left side has already covered the right one.
    if (w > 1) surface.AddAlphaRect(SaturateCoord(std::int64_t{x} + w - 1), below, 1, h - 2, a);
}
