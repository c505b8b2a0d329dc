/*
 * Paints a translucent window frame into a cleared surface: a gradient body, rounded corners, dark
 * outer lines and a bright inner highlight, then fades the whole while the window opens. The steps
 * depend on their order, because later ones replace or read the alpha left by earlier ones.
 * Horizontal positions derive from one inset, so the frame narrows evenly from both sides during
 * the animation.
 */
#include "gui/windows/DockingFrame.h"

#include <algorithm>

#include "gui/surface/Surface.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/windows/Blur.h"
#include "gui/windows/DockingWindow.h"

void DockingWindow::PaintFrame(Surface& b) {
    using namespace DockingFrame;
    const std::uint32_t m = Aero::PaintedBorderColor();
    const std::uint32_t mA = m >> 24;
    // The alpha byte is stripped so that each later step can put in its own.
    const std::uint32_t o = ColorAdd(m, 0x606060) & 0x00FFFFFFu;
    const std::int32_t w = w_, h = h_;
    // The inset on each side. With openAnimation_ 128 and w 200 it is 50, leaving u at 100; at 0
    // the frame has its full width.
    const std::int32_t a = static_cast<std::int32_t>(std::int64_t{openAnimation_} * w / 512);
    const std::int32_t u = w - 2 * a;
    const std::int32_t col = a + 2, col2 = a + u - 3, right = a + u - 1;
    const std::uint32_t f = hoverFade_;
    const bool large = h >= kLargeHeight;
    const std::int32_t n = large ? 7 : 5;  // corner size, and the inner step of the highlight
    b.SetClipRect(0, 0, w, h);
    // 1.
    b.Fill(0);
    // 2. (The darkening is at most 255 per channel.)
    const std::uint32_t dark = static_cast<std::uint32_t>(std::min(h / 2, 255)) * 0x010101u;
    b.FillGradient(ColorSub(m | 0xFF000000u, dark), m | 0xFF000000u, col, 2, u - 4, h - 4, true);
    b.AlphaGradient(col, 2, u - 4, h - 4, static_cast<std::uint8_t>(mA),
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, mA + f / 4 + static_cast<std::uint32_t>(h / 2))), true);
    // 3.
    b.SetColor(0xFF000000u);
    // Blackens the corner pixels of the body. The corner table then lowers their alpha, and the
    // highlight table has 0 there, so they stay black.
    b.SetPixel(col, 2);
    b.SetPixel(col2, 2);
    b.SetPixel(col, h - 3);
    b.SetPixel(col2, h - 3);
    if (large) {
        b.SetPixel(col + 1, 2);
        b.SetPixel(col, 3);
        b.SetPixel(col2 - 1, 2);
        b.SetPixel(col2, 3);
        b.SetPixel(col + 1, h - 3);
        b.SetPixel(col, h - 4);
        b.SetPixel(col2 - 1, h - 3);
        b.SetPixel(col2, h - 4);
    }
    // 4.
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c) {
            // Outside the body the surface is still black from the clearing, so setting alpha
            // alone makes the dark rim.
            const std::uint8_t v = large ? kLargeCorner[r][c] : kSmallCorner[r][c];
            if (v == 0) continue;
            b.SetPixelAlpha(a + c, r, v);
            b.SetPixelAlpha(right - c, r, v);
            b.SetPixelAlpha(a + c, h - 1 - r, v);
            b.SetPixelAlpha(right - c, h - 1 - r, v);
        }
    // 5.
    const std::int32_t x1 = a + n, x2 = a + u - n - 1, y1 = n, y2 = h - n - 1;
    b.SetAlphaHLine(x1, x2, 0, 16);
    b.SetAlphaHLine(x1, x2, h - 1, 16);
    b.SetAlphaHLine(x1, x2, 1, 112);
    b.SetAlphaHLine(x1, x2, h - 2, 112);
    b.SetAlphaVLine(a, y1, y2, 16);
    b.SetAlphaVLine(right, y1, y2, 16);
    b.SetAlphaVLine(a + 1, y1, y2, 112);
    b.SetAlphaVLine(right - 1, y1, y2, 112);
    // 6.
    const std::uint32_t e1 = mA > 0x9E ? 255 : mA + 96;
    const std::uint32_t g = std::min<std::uint32_t>(255, static_cast<std::uint32_t>(h / 2) + f / 4 + e1);
    const std::int32_t hn = large ? 5 : 3;
    for (std::int32_t r = 0; r < hn; ++r)
        for (std::int32_t c = 0; c < hn; ++c) {
            const std::uint8_t v = large ? kLargeHighlight[r][c] : kSmallHighlight[r][c];
            if (v == 0) continue;
            const struct {
                std::int32_t x, y, inward;
            } points[] = {{col + c, 2 + r, 1}, {col2 - c, 2 + r, -1}, {col + c, h - 3 - r, 1}, {col2 - c, h - 3 - r, -1}};
            for (const auto& p : points) {
                b.SetColor(o | (static_cast<std::uint32_t>(v + 64) << 24));
                b.SetPixel(p.x, p.y);
                // Takes the alpha of the body n pixels further in, past the columns this step
                // paints, and then adds the table value. The highlight thus follows the body's
                // gradient from row to row.
                b.SetPixelAlpha(p.x, p.y, b.GetAlpha(p.x + p.inward * n, p.y));
                b.AddPixelAlpha(p.x, p.y, v);
            }
        }
    // 7.
    b.SetColor(o | 0xC0000000u);
    b.DrawVLine(col, y1, y2);
    b.DrawVLine(col2, y1, y2);
    // The sides run from e1 at the top to g at the bottom, matching the alpha given to the two
    // horizontal lines below.
    b.AlphaGradient(col, y1, 1, y2 - y1 + 1, static_cast<std::uint8_t>(e1), static_cast<std::uint8_t>(g), true);
    b.AlphaGradient(col2, y1, 1, y2 - y1 + 1, static_cast<std::uint8_t>(e1), static_cast<std::uint8_t>(g), true);
    b.SetColor(o | 0xC0000000u);
    b.DrawHLine(x1, x2, 2);
    b.SetAlphaHLine(x1, x2, 2, static_cast<std::uint8_t>(e1));
    b.DrawHLine(x1, x2, h - 3);
    b.SetAlphaHLine(x1, x2, h - 3, static_cast<std::uint8_t>(g));
    // 8.
    if (openAnimation_ != 0) b.SubtractAlpha(w, h, openAnimation_);
}
