/*
 * Paints the caption bar in layers, each relying on the ones before it: body gradient, cleared top
 * rows, dark outer edge, light inner outline, then the buttons. Colour and alpha are mostly
 * written in separate steps, with alpha second so that it has the final say. The base alpha comes
 * from the border colour, and the owner's caption hover value adds to it. FrameBorderWindow::Paint
 * premultiplies the result afterwards.
 */
#include <algorithm>

#include "gui/skin/Skin.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Blur.h"
#include "gui/windows/DockingFrame.h"
#include "gui/windows/FrameBorderWindow.h"
#include "gui/windows/FramedWindow.h"
#include "gui/windows/OpaqueDesktop.h"
#include "platform/window/NativeWindow.h"

void FrameBorderWindow::PaintCaption(Surface& b) {
    const std::uint32_t m = Aero::PaintedBorderColor();
    const std::uint32_t a = m >> 24;
    const std::uint32_t o = ColorAdd(m, 0x606060) & 0x00FFFFFFu;
    // Saturates at 255: 158 gives 254, and anything above goes to 255 instead of wrapping in the
    // byte.
    const std::uint8_t d = static_cast<std::uint8_t>(a > 0x9E ? 255 : a + 96);
    const std::uint8_t hover = owner_->CaptionHover();
    const std::uint8_t e = static_cast<std::uint8_t>(hover / 4 + 32);
    const std::int32_t w = w_, h = h_;
    b.SetClipRect(0, 0, w, h);
    // 1.
    b.FillGradient(ColorSub(m | 0xFF000000u, 0x202020), m | 0xFF000000u, 0, 2, w, h - 2, true);
    b.SetAlphaRect(0, 2, w, h - 2, static_cast<std::uint8_t>(a));
    b.AddAlphaGradient(0, 2, w, h - 2, 0, e, true);
    // 2.
    if (b.SetClipRect(0, 0, w, 2)) b.Fill(0);
    b.SetClipRect(0, 0, w, h);
    b.SetColor(0xFF000000u);
    for (const auto& [x, y] : {std::pair{0, 2}, {1, 2}, {0, 3}, {w - 1, 2}, {w - 2, 2}, {w - 1, 3}}) b.SetPixel(x, y);
    // 3.
    for (std::int32_t r = 0; r < 4; ++r)
        for (std::int32_t j = 0; j < 5; ++j) {
            // The table's first two columns are skipped, as the side strips, 2 pixels wide, stand
            // there.
            const std::uint8_t v = DockingFrame::kLargeCorner[r][j + 2];
            if (v == 0) continue;
            b.SetPixelAlpha(j, r, v);
            b.SetPixelAlpha(w - 1 - j, r, v);
        }
    // 4.
    b.SetAlphaHLine(5, w - 6, 0, 16);
    // These are the alphas PaintBorder uses, 16 outside and 112 inside, so the dark edge continues
    // around the bar.
    b.SetAlphaHLine(5, w - 6, 1, 112);
    // 5.
    for (std::int32_t r = 0; r < 5; ++r)
        for (std::int32_t c = 0; c < 5; ++c) {
            const std::uint8_t v = DockingFrame::kLargeHighlight[r][c];
            if (v == 0) continue;
            for (const std::int32_t x : {c, w - 1 - c}) {
                b.SetColor(o | (static_cast<std::uint32_t>(v + 64) << 24));
                b.SetPixel(x, 2 + r);
                // Sets the alpha back to the body's before adding v, so the result does not depend
                // on what drawing the colour left there.
                b.SetPixelAlpha(x, 2 + r, static_cast<std::uint8_t>(a));
                b.AddPixelAlpha(x, 2 + r, v);
            }
        }
    // 6.
    b.SetColor(o | 0xC0000000u);
    b.DrawVLine(0, 5, h - 2);
    b.DrawVLine(w - 1, 5, h - 2);
    b.DrawHLine(5, w - 6, 2);
    b.DrawHLine(0, w - 1, h - 1);
    b.SetAlphaVLine(0, 5, h - 2, d);
    b.SetAlphaVLine(w - 1, 5, h - 2, d);
    b.SetAlphaHLine(5, w - 6, 2, d);
    b.SetAlphaHLine(0, w - 1, h - 1, d);
    // 7.
    const std::int32_t count = owner_->ButtonCount();
    if (count > 0 && hover != 0) {
        Surface& sheet = Skin::Gui15();
        // The sheet's clip selects the glyph to draw, so the old clip is saved here and put back
        // after the last glyph.
        const Rect savedClip = sheet.ClipRect();
        const std::int32_t strip = w - 25 - 15 * count;
        // The smaller value wins, so the buttons fade in and out with the bar.
        const auto opacity = [&](std::int32_t i) { return std::min(owner_->ButtonAlpha(i), hover); };
        const auto selectGlyph = [&](std::int32_t i) { return sheet.SetClipRect(15 * owner_->ButtonCode(i), 0, 15, 15); };
        for (std::int32_t i = 0; i < count; ++i) {
            if (!selectGlyph(i)) continue;
            const std::int32_t x = strip + 15 * i;
            if (i == owner_->PressedButton() && i == owner_->HoveredButton()) {
                b.SetColor(Theme::ActionColor());
                b.DrawSurfaceTinted(sheet, x, 4, 32);
            } else {
                b.DrawSurfaceAlpha(sheet, x, 3, opacity(i));
            }
        }
        // With a = 160 and full hover the sum is 287, capped to 255. The strip gets this alpha,
        // with a ramp of 60 pixels on its left and 20 on its right leading back to a.
        const std::uint8_t t = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, a + hover / 2));
        b.SetAlphaRect(strip, 3, 15 * count, 15, t);
        b.AlphaGradient(strip - 60, 3, 60, 15, static_cast<std::uint8_t>(a), t, false);
        b.AlphaGradient(strip + 15 * count, 3, 20, 15, t, static_cast<std::uint8_t>(a), false);
        b.AddAlphaGradient(strip - 60, 3, 15 * count + 80, 15, 0, e, true);
        // A second pass is needed because the alpha rectangle has overwritten the strip. It merges
        // the glyph shapes back in, at the same places as the first pass.
        for (std::int32_t i = 0; i < count; ++i) {
            if (!selectGlyph(i)) continue;
            const bool pressed = i == owner_->PressedButton();
            b.UnionAlpha(sheet, strip + 15 * i, pressed && i == owner_->HoveredButton() ? 4 : 3,
                         pressed ? 255 : opacity(i));
        }
        sheet.SetClipRect(savedClip.x, savedClip.y, savedClip.w, savedClip.h);
    }
    if (!platform::IsCompositionOn()) FlattenOverBackdrop(b, Theme::BodyColor(false));
}
