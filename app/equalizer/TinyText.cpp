/*
 * Draws short labels from a shared glyph sheet. DrawTinyText walks a pen over the string,
 * TinyGlyphCell turns each character into a cell position, and DrawCell copies that cell to the
 * target.
 */
#include "app/equalizer/TinyText.h"

#include <string_view>

#include "app/skins/PlayerSkin.h"
#include "gui/surface/Surface.h"

namespace {

constexpr std::int32_t kGlyphW = 4;
constexpr std::int32_t kGlyphH = 5;
constexpr std::int32_t kAdvance = 5;
constexpr std::int32_t kOneShift = 2;
// The characters of the second row, in the order of their cells.
constexpr std::u16string_view kSecondRow = u"KdB+-Hz.";

void DrawCell(Surface& target, std::int32_t cellX, std::int32_t cellY, std::int32_t w, std::int32_t x,
              std::int32_t y) {
    // The sheet's clip rectangle selects the one cell to draw. The sheet is shared, so its old
    // clip is put back afterwards.
    Surface& sheet = Skin::NumFont4x5();
    if (sheet.IsEmpty()) return;
    const Rect saved = sheet.ClipRect();
    if (sheet.SetClipRect(cellX, cellY, w, kGlyphH)) target.DrawSurfaceTinted(sheet, x, y, 0);
    sheet.SetClipRect(saved.x, saved.y, saved.w, saved.h);
}

}  // namespace

bool TinyGlyphCell(char16_t ch, std::int32_t& cellX, std::int32_t& cellY) {
    if (ch >= u'0' && ch <= u'9') {
        cellX = (ch - u'0') * kGlyphW;
        cellY = 0;
        return true;
    }
    const std::size_t at = kSecondRow.find(ch);
    if (at == std::u16string_view::npos) return false;
    cellX = static_cast<std::int32_t>(at) * kGlyphW;
    cellY = kGlyphH;
    return true;
}

void DrawTinyText(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y) {
    std::int32_t pen = x;
    for (char16_t ch : text) {
        // For "-12dB" at x = 100 the minus is drawn at 100, the one at 103 instead of 105, and the
        // two at 108.
        if (ch == u'1') pen -= kOneShift;
        std::int32_t cellX = 0, cellY = 0;
        if (TinyGlyphCell(ch, cellX, cellY)) DrawCell(target, cellX, cellY, kGlyphW, pen, y);
        pen += kAdvance;
    }
}

void DrawTinyPreampLabel(Surface& target, std::int32_t x, std::int32_t y) {
    DrawCell(target, 0, 2 * kGlyphH, 30, x, y);
}
