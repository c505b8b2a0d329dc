#pragma once

#include <cstdint>

#include "online/lyrics/LyricDocument.h"

class Surface;

// A lyric document with what it takes to show it in step with the playing position: the vertical
// layout (lines stacked, the current one centred, its neighbours fading, a short slide on a line
// change) and the horizontal one (every line on one scrolling row, the point being played in the
// middle). The windows call an update on every tick and repaint when it says so.
//
// Loads run on the player thread and the lyric workers under the document's lock; updates and
// drawing run on the UI thread only.
class LyricView : public LyricDocument {
public:
    static constexpr std::int32_t kLineHeight = 20;

    std::uint32_t normalColor = 0xFFFFFF;     // 0xRRGGBB; the alpha byte is ignored
    std::uint32_t highlightColor = 0xFFFFFF;  // 0xRRGGBB
    std::int32_t verticalLastPosition = -1;
    std::int32_t horizontalLastPosition = -1;
    std::int32_t currentLine = -1;  // -1 before the first line, the line count after the last
    std::int32_t slideOffset = 0;
    std::int32_t inLineOffset = 0;
    std::int32_t lineStart = 0;
    bool visible = false;
    bool active = false;

    // Both last positions and the current line -1, not active, and the document emptied.
    void Reset();

    // The vertical update at the playing position; true when the view must be repainted.
    bool UpdatePosition(std::int32_t positionMs);
    // Where line `index` ends for the display.
    std::int32_t LineEndTime(std::int32_t index) const;
    // Measures the lines' widths in the normal font once per load.
    void MeasureLines();
    void DrawVertical(Surface& surface, int x, int y, int width, int height, int alpha);

    bool UpdateHorizontalPosition(std::int32_t positionMs);
    void DrawHorizontal(Surface& surface, int x, int y, int width, int height);
};
