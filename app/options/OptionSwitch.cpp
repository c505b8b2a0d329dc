/*
 * Paints the fields, labels and switches that the option pages share. Both public drawing
 * functions move the item by the page origin, lay down the tinted field and then draw on top of
 * it, so the field has to come first. Colours carry their alpha in the top byte and are set on the
 * canvas before each drawing call, which uses the one set last.
 */
#include "app/options/OptionSwitch.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

namespace {

constexpr std::int32_t kSwitchWidth = 20;

void DrawField(Surface& canvas, const Rect& r, std::int32_t tint, bool enabled, bool hovered) {
    canvas.SetColor(ColorTowardMid(OptionFieldColor(enabled, hovered), OptionTintDelta(tint)));
    canvas.FillRect(r.x, r.y, r.w, r.h);
    // Soft outlines: dark just outside, light around that.
    canvas.SetColor(0x30000000u);
    // The two outlines lie one and two pixels outside the field, so a 15 px field takes up 19 px
    // in height. Rows placed 20 px apart still keep one pixel free between them.
    canvas.DrawSoftRect(r.x - 1, r.y - 1, r.w + 2, r.h + 2);
    canvas.SetColor(0x18FFFFFFu);
    canvas.DrawSoftRect(r.x - 2, r.y - 2, r.w + 4, r.h + 4);
}

std::uint32_t LabelColor(bool enabled, bool hovered) {
    if (!enabled) return 0x30000000u;
    return hovered ? 0xF0000000u : 0xD0000000u;
}

void DrawLabel(Surface& canvas, std::u16string_view label, const Rect& r, bool centred) {
    // The width reaches zero or less when a switch is 25 px wide or narrower, as the inset and the
    // switch use up 25 px.
    if (label.empty() || r.w <= 0) return;
    platform::TextFormat format;
    format.align = centred ? platform::TextAlign::Center : platform::TextAlign::Near;
    format.lineAlign = platform::TextAlign::Center;
    // A label too long for its box is cut off at the edge instead of wrapping or running under the
    // switch.
    format.noWrap = true;
    format.clipToBox = true;
    DrawText(canvas, GetGuiFont(kGuiFontNormal), label, r, &format);
}

}  // namespace

std::uint32_t OptionFieldColor(bool enabled, bool hovered) {
    // Disabled wins over hovered; alpha 0x40 lets about three quarters of the page colour through.
    if (!enabled) return 0x40808080u;
    return hovered ? 0xFFD8D8D8u : 0xFFC8C8C8u;
}

// One byte per colour channel, red highest: tint 3 is 0x18 of red and 0x10 of green.
std::uint32_t OptionTintDelta(std::int32_t tint) {
    switch (tint) {
        case 1: return 0x000020u;
        case 2: return 0x200000u;
        case 3: return 0x181000u;
        case 4: return 0x001800u;
        default: return 0;
    }
}

void DrawOptionSwitch(Surface& canvas, std::int32_t ox, std::int32_t oy, const OptionSwitch& s, std::u16string_view label,
                      bool on, bool enabled, bool hovered) {
    const Rect r{ox + s.x, oy + s.y, s.w, kOptionSwitchHeight};
    DrawField(canvas, r, s.tint, enabled, hovered && enabled);
    // The switch takes the last 20 px of the field: with x 72 and width 255 it starts at 72 + 255
    // - 20 = 307.
    const std::int32_t sx = r.x + r.w - kSwitchWidth;
    if (on) {
        Surface& sheet = Skin::Gui15();
        CellScope cell(sheet, Rect{30, 30, 15, 15});
        if (cell.active()) {
            canvas.SetColor(enabled ? 0xFF000000u : 0x40000000u);
            // Integer division puts the 15 px check 2 px from the left of its 20 px area, leaving
            // 3 px at the right.
            canvas.DrawSurfaceTinted(sheet, sx + (kSwitchWidth - 15) / 2, r.y, 0);
        }
    } else {
        canvas.SetColor(enabled ? 0x50000000u : 0x18000000u);
        canvas.FillRect(sx, r.y, kSwitchWidth, r.h);
    }
    canvas.SetColor(LabelColor(enabled, hovered));
    // The label box starts 5 px in and ends where the switch begins, so a 255 px field leaves 230
    // px for text.
    DrawLabel(canvas, label, Rect{r.x + 5, r.y, r.w - 5 - kSwitchWidth, r.h}, false);
}

void DrawOptionButton(Surface& canvas, std::int32_t ox, std::int32_t oy, const OptionSwitch& s, std::u16string_view label,
                      bool enabled, bool hovered) {
    const Rect r{ox + s.x, oy + s.y, s.w, kOptionSwitchHeight};
    DrawField(canvas, r, s.tint, enabled, hovered && enabled);
    canvas.SetColor(LabelColor(enabled, hovered));
    DrawLabel(canvas, label, r, true);
}

// Keeps the theme's red, green and blue and replaces only the alpha byte.
std::uint32_t OptionHelpColor() { return (Theme::TextColor() & 0x00FFFFFFu) | 0xA0000000u; }

void DrawCentredLine(Surface& canvas, std::u16string_view text, const Rect& r) { DrawLabel(canvas, text, r, true); }
