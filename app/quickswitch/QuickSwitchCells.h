#pragma once

#include <cstdint>
#include <string_view>

// The eight cells of the quick switch popup: four window toggles (0 the music navigator, 1 the
// lyric panel, 2 the music list, 3 the equaliser) above the four play orders (10 + the order).
// Coordinates are the panel's own (its width 80, its height 64 in the popup). UI thread only.
inline constexpr std::int32_t kNoQuickSwitchCell = -1;
inline constexpr std::int32_t kFirstOrderCell = 10;

// The cell under the point: columns of 19 px every 20 px from x 0 (the 20th pixel of a column
// is the gap), the top row from y 3 to 18, the bottom one from height - 19 to height - 4.
std::int32_t QuickSwitchCellAt(std::int32_t x, std::int32_t y, std::int32_t height);

// The cell's icon in the MINIPLAYER sheet (16 x 16) and the label shown while it is hovered.
struct QuickSwitchCellLook {
    std::int32_t iconX = 0;
    std::int32_t iconY = 0;
    std::u16string_view label;
};
QuickSwitchCellLook QuickSwitchCellLookOf(std::int32_t cell);

// Window cells: whether the cell's window is open, and opening or closing it. Beside the main
// player the lyric cell is the lyric panel, in mini player mode the mini lyric bar.
bool IsQuickSwitchWindowOpen(std::int32_t cell);
void ToggleQuickSwitchWindow(std::int32_t cell);

// A window cell is active while its window is open, a play-order cell while its order is the
// current one.
bool IsQuickSwitchCellActive(std::int32_t cell);
// The press: a window cell toggles its window, a play-order cell sets its order. False for no cell.
bool PressQuickSwitchCell(std::int32_t cell);
