/*
 * Chooses the text of a list row and paints the visible rows of a view. The painting goes from
 * back to front: for each row the selection fill, the hover fill and the text, then the drop line
 * and the rubber band over all rows. Coordinates are the canvas's own, so the view's absolute
 * position is added throughout.
 */
#include "app/lists/PlainRowPainter.h"

#include <algorithm>

#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/ListRef.h"
#include "library/tracks/LocalTrack.h"
#include "library/tracks/OnlineTrack.h"

std::u16string PlainRowText(const LocalTrack& entry) {
    if (!entry.tags.title.empty()) return entry.tags.title;
    // For "music/a.mp3" the slash is at 5 and the text is "a.mp3"; a name without a slash is shown
    // whole.
    const std::size_t slash = entry.fileName.find_last_of(u'/');
    return slash == std::u16string::npos ? entry.fileName : entry.fileName.substr(slash + 1);
}

std::u16string PlainRowText(const ListRef& ref) { return ref.name; }

std::u16string PlainRowText(const OnlineTrack& track) { return track.track.name; }

namespace {

constexpr std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    // The colour's own top byte is dropped first: 0xFF112233 with alpha 0x70 gives 0x70112233.
    return (alpha << 24) | (rgb & 0x00FFFFFFu);
}

}  // namespace

void PaintPlainRows(ListViewBase& view, const std::vector<PlainRow>& rows) {
    Canvas* canvas = ControlCanvas(view);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(view));
    if (!clip.active()) return;
    const Rect abs = view.AbsoluteRect();
    const std::int32_t width = view.ContentWidth();
    const std::int32_t rowHeight = view.RowHeight();
    // With rows 20 high, first visible row 2 and scroll offset 50, this is abs.y - 10: the first
    // row starts above the view and the clip cuts it.
    const std::int32_t top = abs.y + view.FirstVisibleRow() * rowHeight - view.ScrollOffset();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.ellipsis = true;
    // Made relative to the first visible row, as the indexes of the given rows are; a hover row
    // outside them matches none.
    const int hover = view.HoverRow() - view.FirstVisibleRow();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int32_t y = top + static_cast<std::int32_t>(i) * rowHeight;
        if (rows[i].selected) {
            canvas->SetColor(WithAlpha(Theme::ActionColor(), 0x70));
            canvas->FillRect(abs.x + 1, y, width - 1, rowHeight);
        }
        // Drawn translucent over the selection fill, so a row that is both shows both.
        if (static_cast<int>(i) == hover) {
            canvas->SetColor(0x28FFFFFFu);
            canvas->FillRect(abs.x + 1, y, width - 1, rowHeight);
        }
        canvas->SetColor(Theme::TextColor(static_cast<int>(i) == hover, false));
        DrawText(*canvas, font, rows[i].text, {abs.x + 6, y, width - 10, rowHeight}, &format);
    }
    if (view.IsDragging() && view.DropRow() >= 0) {
        canvas->SetColor(Theme::ActionColor());
        // The line is two pixels high and starts one above the drop row's top edge, so it
        // straddles the boundary between two rows.
        canvas->FillRect(abs.x + 1, abs.y + view.DropRow() * rowHeight - view.ScrollOffset() - 1, width - 1,
                         2);
    }
    const Rect band = view.RubberBandRect();
    // One non-zero side is enough: the added pixel lets a band of no height still show as a line.
    if (band.w > 0 || band.h > 0) {
        canvas->SetColor(WithAlpha(Theme::ActionColor(), 0x30));
        canvas->FillRect(abs.x + band.x, abs.y + band.y, band.w + 1, band.h + 1);
        canvas->SetColor(WithAlpha(Theme::ActionColor(), 0xB0));
        canvas->DrawRect(abs.x + band.x, abs.y + band.y, band.w + 1, band.h + 1);
    }
}
