#pragma once

#include <cstdint>
#include <string_view>

class Surface;

// Text of digits and ':' in the 6 x 8 digit font: every character advances 7 px, and a text that
// begins with '1' starts 4 px further left (the one is narrow). Each draws into the target at
// (x, y), cut to the target's clip. UI thread only (the font is a shared skin bitmap).

// 7 per character, minus 5 when the text begins with '1', else minus 1; 0 for no text.
std::int32_t DigitTextWidth(std::u16string_view text);
// The width of the duration text of ms / 1000 seconds.
std::int32_t DurationTextWidth(std::int64_t ms);

// The glyphs at a constant alpha. Characters other than digits and ':' advance without drawing.
void DrawDigitText(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha);
// The glow cells at (x - 2, y - 2) for each character, tinted with the target's current colour
// (its alpha is the glow's opacity).
void DrawDigitTextGlow(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y);
// The glow cells merged into the target's alpha channel at the given opacity.
void DrawDigitTextGlowAlpha(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y,
                            std::uint8_t alpha);
// The glyphs merged into the target's alpha channel (the alpha pass of a layered window).
void DrawDigitTextAlpha(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y,
                        std::uint8_t alpha);

// The same for the decimal digits of n (negative numbers draw their digits without a sign).
void DrawNumber(std::int64_t n, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha);
void DrawNumberGlow(std::int64_t n, Surface& target, std::int32_t x, std::int32_t y);
void DrawNumberAlpha(std::int64_t n, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha);

// The same for the duration text of ms / 1000 seconds ("1:05", "1:01:01").
void DrawDuration(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha);
void DrawDurationGlow(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y);
void DrawDurationAlpha(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha);
void DrawDurationGlowAlpha(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y,
                           std::uint8_t alpha);
