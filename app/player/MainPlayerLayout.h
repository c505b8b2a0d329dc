#pragma once

#include <cstdint>

#include "gui/surface/Rect.h"

// Where the elements of the main player window stand for a window width (the height is fixed),
// in window coordinates.
struct MainPlayerLayout {
    static constexpr std::int32_t kHeight = 68;
    static constexpr std::int32_t kMinWidth = 284;
    static constexpr std::int32_t kMaxWidth = 804;
    // The initial place and size (also where ResetPosition puts it).
    static constexpr Rect kDefaultRect{338, 98, 304, 68};

    Rect minimise, mode, exit;
    Rect play, previous, next;  // play and pause share the play button's place
    Rect quickSwitch, favourite, neverPlay;
    Rect progress;  // the seek bar's track: (75, 53), width - 150 wide, 4 high
    Rect ticker, elapsed, total, playOrder, volume, spinner, picture;
};

// The layout for a width (any width; the window keeps its own within 284 .. 804).
MainPlayerLayout ComputeMainPlayerLayout(std::int32_t width);
