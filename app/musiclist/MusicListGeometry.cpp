/*
 * Works from left to right: the clamped category width sets where the list columns begin, and
 * their width sets where the track views begin. Nothing is stored, so equal inputs give layout and
 * painting equal rectangles.
 */
#include "app/musiclist/MusicListGeometry.h"

#include <algorithm>

MusicListGeometry ComputeMusicListGeometry(std::int32_t width, std::int32_t height,
                                           std::int32_t categoryWidth, std::int32_t columnWidth) {
    MusicListGeometry g;
    const std::int32_t bar = MusicListGeometry::kBarHeight;
    g.menuBar = {0, 0, width, bar};
    // Both branches meet at 210 when the width is 360. Above it the box stays 120 wide; below it
    // the box shrinks, to 40 at width 280.
    const std::int32_t searchX = width >= 360 ? width - 150 : 210;
    g.searchBox = {searchX, 2, width - searchX - 30, 19};
    const std::int32_t category =
        std::clamp(categoryWidth, MusicListGeometry::kCategoryNarrow, MusicListGeometry::kCategoryWide);
    g.category = {0, bar, category, height - bar};
    // The smallest width first, then the share of the window, which wins in a narrow window.
    const std::int32_t column = std::min(std::max(columnWidth, MusicListGeometry::kMinColumnWidth),
                                         static_cast<std::int32_t>(std::int64_t{width} * 2 / 5));
    const std::int32_t below = height - 27;
    g.columns = {category + 1, 25, column, below};
    const std::int32_t columnRight = g.columns.x + g.columns.w;
    g.tracks = {columnRight + 1, 25, width - columnRight - 1, below};
    g.radios = {category + 1, 25, width - category - 1, below};
    const std::int32_t spin = MusicListGeometry::kSpinnerSize;
    g.spinner = {(width - spin) / 2, (height - spin) / 2, spin, spin};
    return g;
}
