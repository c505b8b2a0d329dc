/*
 * Paints a plain filled rectangle first and then stamps the corner mask over it, so the order of
 * the two passes matters.
 */
#include "gui/controls/FillRoundedRect.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Surface.h"

namespace {

constexpr std::int32_t kQuarter = 5;

}  // namespace

void FillRoundedRect(Surface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::uint32_t colour, std::uint32_t cornerColour) {
    surface.SetColor(colour);
    surface.FillRect(x, y, w, h);
    Surface& mask = Skin::CornerMask();
    // Without a mask the rectangle keeps its square corners.
    if (mask.IsEmpty()) return;
    surface.SetColor(cornerColour);
    const auto quarter = [&](std::int32_t sx, std::int32_t sy, std::int32_t dx, std::int32_t dy) {
        CellScope cell(mask, Rect{sx, sy, kQuarter, kQuarter});
        if (cell.active()) surface.DrawSurfaceTinted(mask, dx, dy, 0);
    };
    // With x = 10 and w = 100 the right-hand quarters start at 105 and end flush with the edge at
    // 110.
    quarter(0, 0, x, y);
    quarter(kQuarter, 0, x + w - kQuarter, y);
    quarter(0, kQuarter, x, y + h - kQuarter);
    quarter(kQuarter, kQuarter, x + w - kQuarter, y + h - kQuarter);
}
