#pragma once

#include <cstdint>

#include "gui/surface/Rect.h"

// Where the music list window's children stand at a window size, from the widths the category
// column and the list columns ask for. Pure: any thread.
struct MusicListGeometry {
    static constexpr std::int32_t kBarHeight = 24;
    static constexpr std::int32_t kCategoryNarrow = 23;
    static constexpr std::int32_t kCategoryWide = 80;
    static constexpr std::int32_t kMinColumnWidth = 50;
    static constexpr std::int32_t kSpinnerSize = 20;

    Rect menuBar;
    Rect searchBox;
    Rect category;  // its width clamped to 23..80
    Rect columns;   // the list-of-lists columns: at least 50 wide, at most 2/5 of the window
    Rect tracks;    // the local and online track views, right of the columns
    Rect radios;    // the radio view, right of the category column
    Rect spinner;
};

MusicListGeometry ComputeMusicListGeometry(std::int32_t width, std::int32_t height,
                                           std::int32_t categoryWidth, std::int32_t columnWidth);
