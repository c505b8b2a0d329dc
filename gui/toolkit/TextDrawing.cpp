/*
 * Measures and draws text in a toolkit font, and installs the factory that gives surfaces a
 * drawing context able to take text. Width measuring builds on the bounds measurement, while
 * drawing works only through the toolkit's own kind of context. Both turn a null format into the
 * same shared default, so measured and drawn layouts agree.
 */
#include "gui/toolkit/TextDrawing.h"

#include "gui/surface/Surface.h"
#include "gui/toolkit/TextGraphics.h"

namespace {

const platform::TextFormat kTypographic{};

const platform::TextFormat& FormatOrDefault(const platform::TextFormat* format) {
    return format ? *format : kTypographic;
}

}  // namespace

void StartGdiplus() {
    if (!GetSurfaceGraphicsMaker()) SetSurfaceGraphicsMaker(&MakeTextGraphics);
}

void StopGdiplus() {
    // Compared first so that a maker installed by other code stays in place.
    if (GetSurfaceGraphicsMaker() == &MakeTextGraphics) SetSurfaceGraphicsMaker(nullptr);
}

bool MeasureString(float originX, float originY, const platform::TextFormat* format, std::u16string_view text,
                   const GuiFont& font, platform::TextBox& out) {
    // Set before the font check, so a caller that ignores the result still reads a defined box.
    out = {originX, originY, 0, 0};
    if (!font.IsMade()) return false;
    out = font.font->Measure(text, originX, originY, font.hint, FormatOrDefault(format));
    return true;
}

float MeasureTextWidth(const GuiFont& font, std::u16string_view text, const platform::TextFormat* format) {
    if (text.empty()) return 0;
    platform::TextBox box;
    if (!MeasureString(0, 0, format, text, font, box)) return 0;
    const float width = box.w - box.x;
    return width > 0 ? width : 0;
}

void DrawText(Surface& surface, const GuiFont& font, std::u16string_view text, const Rect& rect,
              const platform::TextFormat* format) {
    if (text.empty() || rect.w <= 0 || rect.h <= 0 || !font.IsMade()) return;
    // The cast gives null both for a surface without a context and for a context of another kind.
    auto* graphics = dynamic_cast<TextGraphics*>(surface.Graphics());
    if (!graphics) return;
    const platform::TextBox box{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                                static_cast<float>(rect.h)};
    graphics->DrawText(*font.font, font.hint, text, box, surface.Color(), FormatOrDefault(format), surface.HasAlpha());
}
