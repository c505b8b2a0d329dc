#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/surface/Rect.h"

class Canvas;
class ListViewBase;
class Surface;

// The drawing the track, online and radio views share: row backgrounds, the failed mark, the row
// buttons, the drop line and the rubber band, the centred hints, the dots and the fade at the
// right of a row. UI thread only.

inline constexpr std::int32_t kTrackRowHeight = 21;
// The play button at the left of a hovered row and the remove button at its right.
inline constexpr std::int32_t kRowButtonWidth = 20;
inline constexpr std::uint8_t kRowButtonIdleAlpha = 128;
inline constexpr std::uint8_t kRowButtonHotAlpha = 255;
inline constexpr std::int32_t kRowButtonAlphaStep = 32;

// Bits of the row state handed to a view's row painter.
inline constexpr std::uint32_t kRowPlaying = 1u << 0;  // the current item of the list that plays
inline constexpr std::uint32_t kRowHovered = 1u << 1;  // hovered while no rubber band is drawn

inline constexpr std::uint32_t WithAlpha(std::uint32_t argb, std::uint32_t alpha) {
    return (alpha << 24) | (argb & 0x00FFFFFFu);
}

// The opaque background of row `row`: the body colour (shaded when selected), a touch lighter on
// odd rows, moved toward mid grey while hovered.
std::uint32_t TrackRowBackground(int row, bool selected, bool hovered);

// The question mark of an entry that failed to open, at (2, 3) of the row canvas.
void DrawFailedMark(Canvas& row);

// The hovered row's buttons, each over a strip of the row's background: play at the left, remove
// at the right (width - 20). `pressedButton` is drawn one pixel lower (0 play, 1 remove, -1 none).
void DrawPlayButton(Canvas& row, std::uint8_t alpha, bool pressed);
void DrawRemoveButton(Canvas& row, std::int32_t width, std::uint8_t alpha, bool pressed);

// The line where a dragged selection would land, at local y of the view `rect` (absolute).
void DrawDropLine(Canvas& back, const Rect& view, std::int32_t contentWidth, std::int32_t y);
// The rubber band of the view (its local rectangle), clamped to the view.
void DrawRubberBand(Canvas& back, const Rect& view, const Rect& band);

// A hint centred in the rectangle (lines at line breaks), in the text colour at alpha 0x80.
void DrawCentredHint(Canvas& back, std::u16string_view text, const Rect& rect);

// The text and the width of a row's texts in the normal font, one line, vertically centred.
std::int32_t RowTextWidth(std::u16string_view text);
void DrawRowText(Canvas& row, std::u16string_view text, std::int32_t x, std::int32_t right,
                 std::uint32_t color);
// The duration column's text at the right of a row whose texts keep more than 40 px: `right`
// moves to its left and the row canvas is clipped 4 px short of it, `rowHeight` high. True when
// it was drawn.
bool DrawRowDuration(Canvas& row, std::u16string_view text, std::int32_t& right, std::int32_t rowHeight,
                     std::uint32_t color);
// The 5 x 5 dot between two texts of a row, tinted with the text colour at alpha 0x40.
void DrawRowDot(Canvas& row, std::int32_t x, std::uint32_t textColor);
// Fades whatever lies under (right - 30, 0, 30, row height) into the row's background (the
// canvas pixel at (0, 0)), so long texts end softly before the duration and the remove button.
void DrawRowFade(Canvas& row, std::int32_t right);

// The duration column's text: "- : --" while unknown, else minutes and seconds (hours from an hour).
std::u16string RowDurationText(std::int64_t seconds, bool known);

// The hint of a filtered view without matches.
inline constexpr std::u16string_view kNoMatchHint = u"未找到内容\n\n可以用汉字拼音首字母尝试";
