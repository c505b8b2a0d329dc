/*
 * Paints the lyrics in two layouts, a column of rows with the current line near the middle and a
 * single row that slides sideways. Both entry points take the view's lock, call MeasureLines and
 * set a clip before they draw, because line widths decide placement and the lines must not change
 * midway. The column hands its current line to DrawCurrentLine, which may spread it over several
 * rows and reports how many extra ones it used, so that later lines move down. Positions are
 * computed in 64 bits and narrowed only when a rectangle is built.
 */
#include <algorithm>
#include <cstdlib>

#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "online/lyrics/LyricView.h"
#include "online/lyrics/LyricWrap.h"

namespace {

// Each line sits in its own box: vertically centred, left-aligned, never wrapped by the text
// layer, and cut to the box.
platform::TextFormat LineFormat() {
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.clipToBox = true;
    return format;
}

// Replaces the top byte of the colour: alpha 128 with 0xFF102030 gives 0x80102030. Alpha must
// already lie in 0 to 255, since it is shifted without a mask.
std::uint32_t WithAlpha(std::uint32_t rgb, int alpha) {
    return (static_cast<std::uint32_t>(alpha) << 24) | (rgb & 0xFFFFFFu);
}

// Saturates instead of wrapping, so a row far outside the view stays far outside: 3,000,000,000
// becomes 2,147,483,647.
std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// The caller holds the lock and guarantees that currentLine is a valid index and that width
// exceeds kTextInset. Returns the rows used beyond the first.
int LyricView::DrawCurrentLine(Surface& surface, int x, int top, int width, int bottom, std::uint32_t argb) {
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const platform::TextFormat format = LineFormat();
    const std::size_t index = static_cast<std::size_t>(currentLine);
    const std::u16string_view text = TextOf(index);
    const int room = width - kTextInset;
    surface.SetColor(argb);
    if (lines[index].width <= room) {
        DrawText(surface, font, text, Rect{Clamp32(std::int64_t{x} + kTextInset), top, room, kLineHeight},
                 &format);
        return 0;
    }
    // Pieces past the rectangle's bottom would not show; the last slot that does takes the rest.
    const std::int64_t slotsLeft = (std::int64_t{bottom} - top + kLineHeight - 1) / kLineHeight;
    // The division above rounds up, so a space of two and a half rows allows three pieces. One
    // piece remains allowed even when top is at or below bottom.
    const std::size_t maxPieces = static_cast<std::size_t>(std::max<std::int64_t>(1, slotsLeft));
    const auto pieces =
        WrapLyricLine(text, static_cast<float>(room), maxPieces,
                      [&font](std::u16string_view piece) { return MeasureTextWidth(font, piece); });
    std::int64_t slotTop = top;
    for (const std::u16string_view piece : pieces) {
        DrawText(surface, font, piece,
                 Rect{Clamp32(std::int64_t{x} + kTextInset), Clamp32(slotTop), room, kLineHeight}, &format);
        slotTop += kLineHeight;
    }
    // Three pieces return 2. WrapLyricLine gives back at least one piece, so this is not negative.
    return static_cast<int>(pieces.size()) - 1;
}

void LyricView::DrawVertical(Surface& surface, int x, int y, int width, int height, int alpha) {
    alpha = std::min(alpha, 255);
    if (alpha <= 0 || width <= kTextInset || height <= 0) return;
    ByteLockGuard guard(lock);
    if (lines.empty()) return;
    MeasureLines();
    ClipScope clip(surface, Rect{x, y, width, height});
    if (!clip.active()) return;

    const std::int64_t h = kLineHeight;
    const std::int64_t count = static_cast<std::int64_t>(lines.size());
    const std::int64_t current = currentLine;
    const std::int64_t c = height - h;
    // Distance from the view's top to the current row; a positive slideOffset pushes all rows
    // down.
    const std::int64_t d = c / 2 + slideOffset;
    // One row more than fits above, for a partly visible one. With a height of five rows and no
    // slide, d is two rows and drawing starts three lines before the current one.
    const std::int64_t first = std::max<std::int64_t>(0, current - d / h - 1);
    // The slots reach this far down; a wrapped current line takes some of them from the lines after it.
    const std::int64_t lastSlot = (c - d) / h + current + 1;
    const std::int64_t n = height / h + 1;
    const std::int64_t minAlpha = std::max<std::int64_t>(8, 64 - n);
    // With a height of seven rows, n is 8, fade 64 and minAlpha 56, so lines at distance 1, 2, 3
    // and 4 get 191, 127, 63 and 56. A positive height keeps n at 1 or more, so the division is
    // valid.
    const std::int64_t fade = 512 / n;
    const std::int64_t bottom = std::int64_t{y} + height;
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const platform::TextFormat format = LineFormat();

    std::int64_t extra = 0;
    for (std::int64_t k = first; k <= std::min(count - 1, lastSlot - extra); ++k) {
        const std::size_t index = static_cast<std::size_t>(k);
        const std::int64_t top = std::int64_t{y} + d + (k - current + extra) * h;
        const std::u16string_view text = TextOf(index);
        // An empty line still keeps its row, because top is derived from k; an empty current line
        // leaves extra at 0.
        if (text.empty()) continue;
        if (k == current) {
            // The loop condition and the later tops both read extra, so each added row shifts the
            // following lines down and ends the loop one line sooner.
            extra = DrawCurrentLine(surface, x, Clamp32(top), width, Clamp32(bottom),
                                    WithAlpha(highlightColor, alpha));
            continue;
        }
        const std::int64_t faded = std::max(minAlpha, 255 - std::abs(k - current) * fade);
        // The caller's alpha is a ceiling, not a factor: at 100, a line faded to 191 is drawn with
        // 100 and one faded to 63 keeps 63.
        surface.SetColor(WithAlpha(normalColor, static_cast<int>(std::min<std::int64_t>(alpha, faded))));
        DrawText(surface, font, text,
                 Rect{Clamp32(std::int64_t{x} + kTextInset), Clamp32(top), width - kTextInset, kLineHeight},
                 &format);
    }
}

void LyricView::DrawHorizontal(Surface& surface, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    ByteLockGuard guard(lock);
    if (lines.empty()) return;
    MeasureLines();
    ClipScope clip(surface, Rect{x, y, width, height});
    if (!clip.active()) return;

    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const platform::TextFormat format = LineFormat();
    const std::int64_t count = static_cast<std::int64_t>(lines.size());
    // After the last line the row keeps moving as if one more line followed it.
    const std::int64_t anchor = std::clamp<std::int64_t>(currentLine, 0, count);
    // The point inLineOffset pixels into the anchor line falls on the middle of the view: width
    // 300 and offset 40 start that line at 110.
    const std::int64_t x0 = width / 2 - std::int64_t{inLineOffset};
    auto draw = [&](std::int64_t k, std::int64_t start) {
        const std::size_t index = static_cast<std::size_t>(k);
        // Compares with currentLine itself, not the clamped anchor, so nothing is highlighted
        // before the first line or after the last.
        surface.SetColor(WithAlpha(k == currentLine ? highlightColor : normalColor, 255));
        DrawText(surface, font, TextOf(index),
                 Rect{Clamp32(x + start), y, Clamp32(std::int64_t{lines[index].width} + 2), height}, &format);
    };
    std::int64_t start = x0;
    for (std::int64_t k = anchor; k < count && start < width; ++k) {
        draw(k, start);
        start += std::int64_t{lines[static_cast<std::size_t>(k)].width} + kLineGap;
    }
    start = x0;
    // Here start is still the left edge of the line to the right, so the test asks whether space
    // is left before it. The line that crosses the left edge is drawn and clipped, then the loop
    // ends.
    for (std::int64_t k = anchor - 1; k >= 0 && start >= 0; --k) {
        start -= std::int64_t{lines[static_cast<std::size_t>(k)].width} + kLineGap;
        draw(k, start);
    }
}
