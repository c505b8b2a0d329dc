/*
 * Works out each row's inset from the corner ellipse and merges neighbouring rows of equal inset
 * into one band.
 */
#include "gui/windows/WindowRegion.h"

#include <algorithm>
#include <cmath>

BlurRegion MakeRoundRectRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                 std::int32_t ellipseW, std::int32_t ellipseH) {
    BlurRegion region;
    const std::int32_t w = right - left;
    const std::int32_t h = bottom - top;
    if (w <= 0 || h <= 0) return region;
    // Radii are half the ellipse, limited to the rectangle so that corners do not overlap; a
    // negative size counts as 0, which leaves square corners.
    const double rx = std::min<double>(std::max(ellipseW, 0), w) / 2.0;
    const double ry = std::min<double>(std::max(ellipseH, 0), h) / 2.0;
    const std::int32_t cornerRows = static_cast<std::int32_t>(std::ceil(ry));
    // Rows inside the corner zone are inset by how far the ellipse stays from the side.
    auto inset = [&](std::int32_t row) -> std::int32_t {
        if (ry <= 0 || rx <= 0) return 0;
        // Measured at the row's middle: with an 8 x 8 ellipse, row 0 has dy 3.5 and dx about 1.94,
        // so the inset is 2.
        const double dy = ry - (row + 0.5);
        if (dy <= 0) return 0;
        const double dx = rx * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (ry * ry)));
        return static_cast<std::int32_t>(std::lround(rx - dx));
    };
    std::int32_t bandTop = 0;
    std::int32_t bandInset = inset(0);
    // Runs one past the last row to close the final band.
    for (std::int32_t row = 1; row <= h; ++row) {
        std::int32_t rowInset = 0;
        if (row < h) {
            // Distance to the nearer end, so the bottom mirrors the top.
            const std::int32_t fromEdge = std::min(row, h - 1 - row);
            rowInset = fromEdge < cornerRows ? inset(fromEdge) : 0;
        }
        if (row == h || rowInset != bandInset) {
            const std::int32_t bw = w - 2 * bandInset;
            if (bw > 0) region.rects.push_back({left + bandInset, top + bandTop, bw, row - bandTop});
            bandTop = row;
            bandInset = rowInset;
        }
    }
    return region;
}
