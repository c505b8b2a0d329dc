/*
 * Lays out and draws digit texts from two cell sheets, the plain font and its glow. Numbers and
 * durations are first turned into text; the drawing then ends in ForGlyphs, which selects each
 * character's cell through the sheet's clip and leaves the blending to the lambda it was given.
 * The sheets are shared, so the old clip is put back afterwards. DigitTextWidth uses the same
 * advance and allows for the narrow one, so measuring and drawing agree.
 */
#include "app/skins/DigitText.h"

#include <string>

#include "app/skins/PlayerSkin.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/FormatDuration.h"

namespace {

constexpr std::int32_t kAdvance = 7;
constexpr std::int32_t kGlyphW = 6;
constexpr std::int32_t kGlyphH = 8;
constexpr std::int32_t kGlowW = 10;
constexpr std::int32_t kGlowH = 12;
// The narrow one: a text that begins with it starts this much further left.
constexpr std::int32_t kOneShift = 4;

// The glyph cell of a character: 0-9 the digits, 10 the colon, -1 nothing.
std::int32_t CellOf(char16_t ch) {
    // The result is also the cell's column: '7' is cut at x = 42 from the 6 px font and at x = 70
    // from the 10 px glow sheet.
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch == u':') return 10;
    return -1;
}

// Runs draw(sheet, x) for every drawable character with its cell selected on the sheet.
template <typename Draw>
void ForGlyphs(std::u16string_view text, Surface& sheet, std::int32_t cellW, std::int32_t cellH, std::int32_t x,
               Draw draw) {
    if (text.empty() || sheet.IsEmpty()) return;
    const Rect saved = sheet.ClipRect();
    // "1:05" at x = 20 puts its characters at 16, 23, 30 and 37. The position is kept in 64 bits
    // because a long text or an extreme x could overflow 32.
    std::int64_t cx = std::int64_t{x} - (text.front() == u'1' ? kOneShift : 0);
    for (char16_t ch : text) {
        const std::int32_t cell = CellOf(ch);
        // Staying within half the 32-bit range leaves room for the glow's offset of -2 and the
        // cell's width.
        if (cell >= 0 && sheet.SetClipRect(cell * cellW, 0, cellW, cellH) && cx > INT32_MIN / 2 && cx < INT32_MAX / 2)
            draw(sheet, static_cast<std::int32_t>(cx));
        cx += kAdvance;
    }
    sheet.SetClipRect(saved.x, saved.y, saved.w, saved.h);
}

std::u16string NumberText(std::int64_t n) {
    std::u16string out;
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart: it yields
    // 9223372036854775808.
    std::uint64_t v = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // Runs at least once, so 0 gives "0".
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v != 0);
    return out;
}

std::u16string DurationText(std::int64_t ms) {
    std::u16string out;
    // The division drops the remainder: 65999 ms becomes 65 s, "1:05".
    FormatDuration(out, ms / 1000);
    return out;
}

}  // namespace

std::int32_t DigitTextWidth(std::u16string_view text) {
    if (text.empty()) return 0;
    // Measures from x to the last glyph's right edge, without the 1 px gap after it: "1:05" gives
    // 28 - 5 = 23, as its last glyph starts at x + 17 and is 6 wide.
    const std::int64_t width = std::int64_t{kAdvance} * static_cast<std::int64_t>(text.size()) -
                               (text.front() == u'1' ? 5 : 1);
    return width > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(width);
}

std::int32_t DurationTextWidth(std::int64_t ms) { return DigitTextWidth(DurationText(ms)); }

void DrawDigitText(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    if (alpha == 0) return;
    ForGlyphs(text, Skin::NumFont6x8(), kGlyphW, kGlyphH, x,
              [&](Surface& sheet, std::int32_t cx) { target.DrawSurfaceAlpha(sheet, cx, y, alpha); });
}

void DrawDigitTextGlow(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y) {
    // A glow cell is 10 x 12 for a 6 x 8 glyph, 2 px more on each side, so the offset of 2 centres
    // it.
    ForGlyphs(text, Skin::GlowDigits(), kGlowW, kGlowH, x,
              [&](Surface& sheet, std::int32_t cx) { target.DrawSurfaceTinted(sheet, cx - 2, y - 2, 0); });
}

void DrawDigitTextGlowAlpha(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y,
                            std::uint8_t alpha) {
    if (alpha == 0) return;
    ForGlyphs(text, Skin::GlowDigits(), kGlowW, kGlowH, x,
              [&](Surface& sheet, std::int32_t cx) { target.UnionAlpha(sheet, cx - 2, y - 2, alpha); });
}

void DrawDigitTextAlpha(std::u16string_view text, Surface& target, std::int32_t x, std::int32_t y,
                        std::uint8_t alpha) {
    if (alpha == 0) return;
    ForGlyphs(text, Skin::NumFont6x8(), kGlyphW, kGlyphH, x,
              [&](Surface& sheet, std::int32_t cx) { target.UnionAlpha(sheet, cx, y, alpha); });
}

void DrawNumber(std::int64_t n, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    DrawDigitText(NumberText(n), target, x, y, alpha);
}
void DrawNumberGlow(std::int64_t n, Surface& target, std::int32_t x, std::int32_t y) {
    DrawDigitTextGlow(NumberText(n), target, x, y);
}
void DrawNumberAlpha(std::int64_t n, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    DrawDigitTextAlpha(NumberText(n), target, x, y, alpha);
}

void DrawDuration(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    DrawDigitText(DurationText(ms), target, x, y, alpha);
}
void DrawDurationGlow(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y) {
    DrawDigitTextGlow(DurationText(ms), target, x, y);
}
void DrawDurationAlpha(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    DrawDigitTextAlpha(DurationText(ms), target, x, y, alpha);
}
void DrawDurationGlowAlpha(std::int64_t ms, Surface& target, std::int32_t x, std::int32_t y,
                           std::uint8_t alpha) {
    DrawDigitTextGlowAlpha(DurationText(ms), target, x, y, alpha);
}
