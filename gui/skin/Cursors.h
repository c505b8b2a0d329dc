#pragma once

#include <cstdint>

// The pointer shape a window shows for a resize-edge hit code: 1 and 2 (left, right) east-west,
// 4 and 8 (top, bottom) north-south, 0x10 and 0x80 (top left, bottom right) north-west to
// south-east, 0x20 and 0x40 (top right, bottom left) north-east to south-west, -1 the hand,
// anything else the arrow. The window sets it only when it differs from the one it shows.
enum class CursorShape : std::uint8_t { Arrow, Hand, SizeWE, SizeNS, SizeNWSE, SizeNESW };

CursorShape CursorShapeForEdge(std::int32_t code);
