/*
 * Paints the parts of a track row into a row canvas, and the drop line, rubber band and hints into
 * the back buffer at the view's offset. The row's background has to be filled first, because the
 * buttons and the fade read pixel (0, 0) back as its colour. DrawRowDuration moves the right edge
 * and narrows the clip for the text drawn after it, so the full clip must be restored before the
 * remove button is drawn.
 */
#include "app/musiclist/TrackListViewPaint.h"

#include <algorithm>

#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/FormatDuration.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

namespace {

// Shared by measuring and drawing, so that a width from RowTextWidth matches what DrawRowText puts
// on the row.
platform::TextFormat RowFormat() {
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.clipToBox = true;
    return format;
}

// Fills a strip of the row with its background made opaque and draws the ICON20 cell over it.
void DrawButton(Canvas& row, std::int32_t stripX, std::int32_t stripW, std::int32_t iconX, const Rect& cell,
                std::uint8_t alpha, bool pressed) {
    const std::int32_t h = row.ClipHeight();
    row.SetColor(row.GetPixel(0, 0) | 0xFF000000u);
    row.FillRect(stripX, 0, stripW, h);
    Surface& sheet = Skin::Icon20();
    CellScope scope(sheet, cell);
    // A pressed icon sits one pixel lower; the strip behind it stays where it is.
    if (scope.active()) row.DrawSurfaceAlpha(sheet, iconX, pressed ? 1 : 0, alpha);
}

}  // namespace

std::uint32_t TrackRowBackground(int row, bool selected, bool hovered) {
    std::uint32_t background = Theme::BodyColor(selected);
    // The stripe goes on before the hover step, so a hovered odd row starts from its striped
    // colour.
    if (row & 1) background = ColorAdd(background, 0x040404u);
    if (hovered) background = ColorTowardMid(background, 0x101010u);
    return background | 0xFF000000u;
}

void DrawFailedMark(Canvas& row) {
    Surface& sheet = Skin::Gui15();
    CellScope scope(sheet, Rect{45, 30, 15, 15});
    if (!scope.active()) return;
    row.SetColor(WithAlpha(Theme::TextColor(), 0x40));
    // At y 3 the 15-pixel cell is centred in a 21-pixel row (3 + 15 + 3).
    row.DrawSurfaceTinted(sheet, 2, 3, 0);
}

void DrawPlayButton(Canvas& row, std::uint8_t alpha, bool pressed) {
    DrawButton(row, 0, kRowButtonWidth, 0, Rect{40, 40, 20, 20}, alpha, pressed);
}

void DrawRemoveButton(Canvas& row, std::int32_t width, std::uint8_t alpha, bool pressed) {
    // With width 300 the strip covers 276 to 299, while the icon starts at the edge that MouseMove
    // tests for this button.
    DrawButton(row, width - 24, 24, width - kRowButtonWidth, Rect{20, 40, 20, 20}, alpha, pressed);
}

void DrawDropLine(Canvas& back, const Rect& view, std::int32_t contentWidth, std::int32_t y) {
    const std::uint32_t contrast = Theme::ContrastColor();
    const std::int32_t w = contentWidth - 5;
    if (w <= 0) return;
    // y counts from the view's top with scrolling taken off: drop row 3 at height 21, scrolled by
    // 10, gives 53.
    const std::int32_t at = view.y + y;
    back.FillGradient(WithAlpha(contrast, 0x60), WithAlpha(contrast, 0), view.x, at, w, 1, false);
    back.FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0), view.x, at - 1, w, 1, false);
    back.FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0), view.x, at + 1, w, 1, false);
}

void DrawRubberBand(Canvas& back, const Rect& view, const Rect& band) {
    // Both corners are clamped, not the size, so a band dragged outside is cut at the view's edge:
    // y -15 with height 50 becomes 0 to 35. std::clamp needs a view at least one pixel wide and
    // high.
    const std::int32_t x0 = std::clamp(band.x, 0, view.w - 1);
    const std::int32_t y0 = std::clamp(band.y, 0, view.h - 1);
    const std::int32_t x1 = std::clamp(band.x + band.w, 0, view.w - 1);
    const std::int32_t y1 = std::clamp(band.y + band.h, 0, view.h - 1);
    const std::int32_t x = view.x + x0;
    const std::int32_t y = view.y + y0;
    // A band of no width still shows as a line.
    const std::int32_t w = std::max(x1 - x0, 1);
    const std::int32_t h = std::max(y1 - y0, 1);
    back.SetColor(0x40000000u);
    back.DrawSoftRect(x - 1, y - 1, w + 2, h + 2);
    back.SetColor(0x10000000u);
    back.DrawSoftRect(x - 2, y - 2, w + 4, h + 4);
    back.SetColor(0x20FFFFFFu);
    back.FillRect(x, y, w, h);
    back.SetColor(WithAlpha(Theme::ContrastColor(), 0x80));
    back.DrawSoftRect(x, y, w, h);
}

void DrawCentredHint(Canvas& back, std::u16string_view text, const Rect& rect) {
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    back.SetColor(WithAlpha(Theme::TextColor(), 0x80));
    DrawText(back, GetGuiFont(kGuiFontNormal), text, rect, &format);
}

std::int32_t RowTextWidth(std::u16string_view text) {
    if (text.empty()) return 0;
    const platform::TextFormat format = RowFormat();
    return static_cast<std::int32_t>(MeasureTextWidth(GetGuiFont(kGuiFontNormal), text, &format) + 0.5f);
}

bool DrawRowDuration(Canvas& row, std::u16string_view text, std::int32_t& right, std::int32_t rowHeight,
                     std::uint32_t color) {
    const std::int32_t t = RowTextWidth(text);
    // On false, right and the clip stay untouched, so the caller's text keeps the full width.
    if (t + 40 >= right) return false;
    // Drawn before the clip shrinks, which would cut it off. With right 200 and a width of 30 the
    // text starts at 168, right becomes 170 and the clip then ends at 166.
    DrawRowText(row, text, right - t - 2, right + 8, color);
    right -= t;
    row.SetClipRect(0, 0, right - 4, rowHeight);
    return true;
}

void DrawRowText(Canvas& row, std::u16string_view text, std::int32_t x, std::int32_t right,
                 std::uint32_t color) {
    if (text.empty() || x >= right) return;
    const platform::TextFormat format = RowFormat();
    row.SetColor(color);
    // The box runs from 0 to the clip's bottom edge, so a clip that starts lower does not shift
    // the centred text.
    DrawText(row, GetGuiFont(kGuiFontNormal), text, Rect{x, 0, right - x, row.ClipTop() + row.ClipHeight()},
             &format);
}

void DrawRowDot(Canvas& row, std::int32_t x, std::uint32_t textColor) {
    const std::int32_t h = row.ClipTop() + row.ClipHeight();
    row.SetColor(WithAlpha(textColor, 0x40));
    row.DrawSurfaceTinted(Skin::Dot5(), x, (h - 4) / 2, 0);
}

void DrawRowFade(Canvas& row, std::int32_t right) {
    const std::int32_t h = row.ClipTop() + row.ClipHeight();
    const std::uint32_t background = row.GetPixel(0, 0);
    // Starts from the same colour at zero alpha, so only the opacity changes across the 30 pixels.
    row.FillGradient(background & 0x00FFFFFFu, background | 0xFF000000u, right - 30, 0, 30, h, false);
}

std::u16string RowDurationText(std::int64_t seconds, bool known) {
    if (!known) return u"- : --";
    std::u16string text;
    FormatDuration(text, seconds);
    return text;
}
