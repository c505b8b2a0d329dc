#pragma once

#include <cstdint>

// The alpha tables of the docking frame (0 leaves a pixel as it is) and of its inner-corner
// highlight, for large (height 40 or more) and small windows. Row r from the top, column c from
// the outer left edge; both mirrored.
namespace DockingFrame {

inline constexpr std::uint8_t kLargeCorner[7][7] = {
    {0, 0, 0, 4, 8, 16, 16},    {0, 0, 16, 32, 80, 104, 112}, {0, 16, 32, 80, 0, 0, 0}, {4, 32, 80, 0, 0, 0, 0},
    {8, 80, 0, 0, 0, 0, 0},     {16, 104, 0, 0, 0, 0, 0},     {16, 112, 0, 0, 0, 0, 0},
};
inline constexpr std::uint8_t kSmallCorner[5][5] = {
    {0, 0, 4, 8, 16}, {0, 8, 16, 80, 80}, {4, 16, 96, 0, 0}, {8, 80, 0, 0, 0}, {16, 80, 0, 0, 0},
};
inline constexpr std::uint8_t kLargeHighlight[5][5] = {
    {0, 0, 32, 64, 112}, {0, 80, 112, 32, 16}, {32, 112, 32, 0, 0}, {64, 32, 0, 0, 0}, {112, 16, 0, 0, 0},
};
inline constexpr std::uint8_t kSmallHighlight[3][3] = {{0, 64, 80}, {64, 48, 16}, {80, 16, 0}};

inline constexpr std::int32_t kLargeHeight = 40;

}  // namespace DockingFrame
