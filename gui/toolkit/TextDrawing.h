#pragma once

#include <string_view>

#include "gui/surface/Rect.h"
#include "gui/toolkit/GuiFont.h"
#include "platform/TextRenderer.h"

class Surface;

// Text measuring and drawing in a GuiFont. A null format means the typographic layout (top-left,
// wrapped to the box, not cut to it). UI thread only: fonts are not shared between threads.

// Installs the toolkit's drawing context for surfaces (text reaches their rows through it).
// Call once before the windows exist; calling again does nothing. StopGdiplus removes it, last
// of all, after every surface that drew text is gone.
void StartGdiplus();
void StopGdiplus();

// The bounds of the text laid out from the origin, one line per line break. False, with `out`
// at the origin and of size 0, when the font is not made.
bool MeasureString(float originX, float originY, const platform::TextFormat* format, std::u16string_view text,
                   const GuiFont& font, platform::TextBox& out);

// The width of the text in pixels: the measured bounds' width less their x. 0 for an empty text
// or a font that is not made.
float MeasureTextWidth(const GuiFont& font, std::u16string_view text, const platform::TextFormat* format = nullptr);

// Draws the text in the surface's current colour (full ARGB) into the rectangle, obeying the clip
// that a Canvas keeps in its drawing context. Nothing when the rectangle is empty, the font is not
// made, or the surface has no drawing context (an empty surface, one not made GDI-backed, or no
// StartGdiplus). The alpha bytes of the drawn pixels are not meaningful on a surface without alpha.
void DrawText(Surface& surface, const GuiFont& font, std::u16string_view text, const Rect& rect,
              const platform::TextFormat* format = nullptr);
