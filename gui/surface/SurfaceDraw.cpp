// Lines, rectangles and gradients in the current colour.

#include <algorithm>
#include <utility>

#include "gui/surface/BlitKernels.h"
#include "gui/surface/GradientSteps.h"
#include "gui/surface/Surface.h"
#include "gui/surface/SurfaceLoops.h"

// Both ends are drawn and may come in either order: 5 and 2 give the 4 pixels from 2 to 5. The
// length is computed in 64 bits, since ends far apart would overflow 32.
void Surface::DrawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    if (x1 > x2) std::swap(x1, x2);
    const std::uint32_t c = color_;
    ForRect(x1, y, std::int64_t{x2} - x1 + 1, 1,
            [c](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, c); });
}

void Surface::DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2) {
    if (y1 > y2) std::swap(y1, y2);
    const std::uint32_t c = color_;
    ForRect(x, y1, 1, std::int64_t{y2} - y1 + 1,
            [c](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, c); });
}

void Surface::FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const std::uint32_t c = color_;
    ForRect(x, y, w, h, [c](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, c); });
}

void Surface::DrawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0) return;
    const std::uint32_t c = color_;
    auto draw = [c](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, c); };
    // With a single column or row, opposite edges coincide and the four strips below would draw
    // the same pixels twice, so the line is drawn in one call.
    if (w == 1 || h == 1) {
        ForRect(x, y, w, h, draw);
        return;
    }
    // Each outline pixel once: top without its last pixel, right without its last, bottom
    // without its first, left from the second row down.
    const std::int64_t right = std::int64_t{x} + w - 1;
    const std::int64_t bottom = std::int64_t{y} + h - 1;
    ForRect(x, y, w - 1, 1, draw);
    ForRect(right, y, 1, h - 1, draw);
    ForRect(std::int64_t{x} + 1, bottom, w - 1, 1, draw);
    ForRect(x, std::int64_t{y} + 1, 1, h - 1, draw);
}

// Outlines the rectangle with fainter corner pixels. The four edges leave the corners out, so each
// corner is drawn once, in its own colour. Sides of 2 or less have no edge between the corners,
// and nothing is drawn.
void Surface::DrawSoftRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w <= 2 || h <= 2) return;
    const std::uint32_t c = color_;
    auto draw = [](std::uint32_t color) {
        return [color](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, color); };
    };
    const std::int64_t right = std::int64_t{x} + w - 1;
    const std::int64_t bottom = std::int64_t{y} + h - 1;
    ForRect(std::int64_t{x} + 1, y, w - 2, 1, draw(c));
    ForRect(std::int64_t{x} + 1, bottom, w - 2, 1, draw(c));
    ForRect(x, std::int64_t{y} + 1, 1, h - 2, draw(c));
    ForRect(right, std::int64_t{y} + 1, 1, h - 2, draw(c));
    // About 3/5 of the alpha, in unsigned 32-bit arithmetic on the top byte's upper seven bits.
    const std::uint32_t cornerAlpha = ((c & 0xFE000000u) / 5 * 3) & 0xFF000000u;
    const std::uint32_t corner = (c & 0x00FFFFFFu) | cornerAlpha;
    ForRect(x, y, 1, 1, draw(corner));
    ForRect(right, y, 1, 1, draw(corner));
    ForRect(x, bottom, 1, 1, draw(corner));
    ForRect(right, bottom, 1, 1, draw(corner));
}

// Draws one solid line per step, rows from top to bottom when vertical, else columns from left to
// right. The four bytes of the colour, alpha included, are stepped separately.
void Surface::FillGradient(std::uint32_t fromColor, std::uint32_t toColor, std::int32_t x, std::int32_t y,
                           std::int32_t w, std::int32_t h, bool vertical) {
    if (w <= 0 || h <= 0 || !rows_) return;
    const std::int32_t lines = vertical ? h : w;
    GradientSteps channels[4];
    for (int i = 0; i < 4; ++i) {
        channels[i] = GradientSteps((fromColor >> (8 * i)) & 255, (toColor >> (8 * i)) & 255, lines);
    }
    // Only the lines that meet the clip are drawn; each line's colour depends on its index alone.
    const std::int64_t start = vertical ? y : x;
    const std::int64_t clipFirst = vertical ? clipTop_ : clipLeft_;
    const std::int64_t clipLast = vertical ? clipBottom_ : clipRight_;
    const std::int64_t first = std::max<std::int64_t>(0, clipFirst - start);
    const std::int64_t last = std::min<std::int64_t>(lines - 1, clipLast - start);
    for (std::int64_t i = first; i <= last; ++i) {
        std::uint32_t color = 0;
        for (int c = 0; c < 4; ++c) color |= channels[c].At(i) << (8 * c);
        // The narrowing is lossless: first and last keep start + i between the clip's edges.
        const auto at = static_cast<std::int32_t>(start + i);
        if (vertical) {
            ForRect(x, at, w, 1, [color](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, color); });
        } else {
            ForRect(at, y, 1, h, [color](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, color); });
        }
    }
}

// A horizontal glow that rises from alpha 0 to 0x18 in the middle and falls back. Both ends share
// the same colour bytes, so only the alpha changes. An odd w leaves its last column undrawn: 101
// gives two halves of 50.
void DrawHighlightBand(Surface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::uint32_t contrastColor) {
    const std::int32_t half = w / 2;
    const std::uint32_t clear = contrastColor & 0x00FFFFFFu;
    const std::uint32_t band = clear | 0x18000000u;
    surface.FillGradient(clear, band, x, y, half, h, false);
    surface.FillGradient(band, clear, static_cast<std::int32_t>(std::int64_t{x} + half), y, half, h, false);
}
