#pragma once

#include <cstdint>
#include <string_view>

class Surface;

// Text in the 4 x 5 font of the equaliser's scale: digits, 'K', 'd', 'B', '+', '-', 'H', 'z' and
// '.'. Each character advances 5 px, and the pen moves 2 px left before a '1' (the one is narrow).
// Other characters advance without drawing. UI thread only (the font is a shared skin bitmap).

// The glyph cell of a character in the font strip: true with its top-left corner, false when
// the font has no such glyph.
bool TinyGlyphCell(char16_t ch, std::int32_t& cellX, std::int32_t& cellY);

// Draws the glyphs at (x, y) in the target's current colour (its alpha is the text's opacity).
void DrawTinyText(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y);

// The strip's 30 x 5 "preamp" label cell at (0, 10), in the target's current colour.
void DrawTinyPreampLabel(Surface& target, std::int32_t x, std::int32_t y);
