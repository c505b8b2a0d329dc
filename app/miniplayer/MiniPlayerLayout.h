#pragma once

#include <cstdint>

#include "gui/surface/Rect.h"

// Where the elements of the mini player bar stand for a window width (the height is fixed), in
// window coordinates.
struct MiniPlayerLayout {
    static constexpr std::int32_t kHeight = 24;
    static constexpr std::int32_t kMinWidth = 204;
    static constexpr std::int32_t kMaxWidth = 804;
    // The initial place and size (also where ResetPosition puts it).
    static constexpr Rect kDefaultRect{338, 98, 304, 24};

    Rect mode, exit;
    Rect play, previous, next;  // play and pause share the play button's place
    Rect favourite, neverPlay;
    Rect spinner, time, ticker, volume;
};

// The layout for a width (any width; the window keeps its own within 204 .. 804).
MiniPlayerLayout ComputeMiniPlayerLayout(std::int32_t width);
