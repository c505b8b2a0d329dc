#pragma once

#include <cstdint>

// Colour helpers of the theme (ARGB words; the alpha of the first operand is kept).

// max(R, G, B).
std::uint8_t ColorBrightness(std::uint32_t c);
// Per channel R, G, B: a plus b saturating at 255, or a minus b saturating at 0.
std::uint32_t ColorAdd(std::uint32_t a, std::uint32_t b);
std::uint32_t ColorSub(std::uint32_t a, std::uint32_t b);
// Toward mid grey by delta per channel: ColorAdd on a dark colour (brightness below 128), else
// ColorSub.
std::uint32_t ColorTowardMid(std::uint32_t c, std::uint32_t delta);
// 0x28 more contrast per channel: ColorSub on a dark colour, else ColorAdd.
std::uint32_t ColorAwayFromMid(std::uint32_t c);
