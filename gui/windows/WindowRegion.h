#pragma once

#include <cstdint>
#include <vector>

#include "gui/surface/Rect.h"

// A region of a window (client coordinates) as a list of disjoint rectangles: the blur region of
// a window. Empty means no region.
struct BlurRegion {
    std::vector<Rect> rects;
    bool IsEmpty() const { return rects.empty(); }
};

// The rounded rectangle from (left, top) to (right, bottom) (right and bottom exclusive) with
// corners cut along an ellipse of ellipseW x ellipseH, as horizontal bands. Empty when the
// rectangle is.
BlurRegion MakeRoundRectRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                 std::int32_t ellipseW, std::int32_t ellipseH);
