/*
 * Paints the search results as three-line rows and starts the fetch of the row the user picks.
 * Clicks and double clicks both go through FocusRow, which moves the list's focus and starts a
 * fetch only when the row is newly focused. Painting holds the list's lock throughout the row loop
 * and visits just the rows near the visible part.
 */
#include "app/lyricdialog/LyricResultView.h"

#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "online/lyrics/LyricWorkers.h"

namespace {

std::uint32_t WithAlpha(std::uint32_t argb, std::uint32_t alpha) {
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

// The text colour with its alpha lowered by 0x70.
std::uint32_t Dimmed(std::uint32_t argb) {
    // 0xFF becomes 0x8F; 0x70 and below become 0 instead of wrapping round to a high alpha.
    const std::uint32_t alpha = argb >> 24;
    return WithAlpha(argb, alpha > 0x70 ? alpha - 0x70 : 0);
}

void DrawIcon(Canvas& canvas, std::int32_t cellX, std::int32_t x, std::int32_t y) {
    Surface& sheet = Skin::Icon20();
    CellScope scope(sheet, Rect{cellX, 0, 20, 20});
    if (scope.active()) canvas.DrawSurfaceAlpha(sheet, x, y, 0x40);
}

}  // namespace

// A row that already has the focus returns true without a new fetch, so the second click of a
// double click does not start it over. No list or a row out of range gives false.
bool LyricResultView::FocusRow(int row) {
    LyricResultList* list = FullList();
    if (!list || !list->IsValidIndex(row)) return false;
    if (list->GetFocusIndex() == row) return true;
    list->SetFocusIndex(row);
    // A local copy, so the pointer passed on is good only until this method returns.
    const LyricResult result = list->GetAt(row);
    StartLyricFetch(&result);
    return true;
}

bool LyricResultView::LButtonDown() {
    // Read before the base handles the press, so nothing it does to the hover row can change which
    // row gets the focus.
    const int row = HoverRow();
    const bool handled = SelectableListView<LyricResultList>::LButtonDown();
    if (row >= 0) FocusRow(row);
    return handled;
}

bool LyricResultView::DoubleClick() {
    const int row = HoverRow();
    // The focus goes first, so that the fetch has been requested before the handler asks for its
    // result to be applied.
    if (row < 0 || !FocusRow(row)) return false;
    if (onDoubleClick) onDoubleClick();
    return true;
}

void LyricResultView::PaintItems() {
    LyricResultList* list = ShownList();
    Canvas* canvas = ControlCanvas(*this);
    if (!list || !canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    const std::int32_t width = ContentWidth();
    const int first = FirstVisibleRow();
    // The division rounds down; the two extra rows cover those cut off at the top and bottom
    // edges.
    const int count = GetHeight() / kRowHeight + 2;
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.ellipsis = true;
    ByteLockGuard guard(list->Lock());
    const int size = list->Size();
    for (int row = first; row < size && row < first + count; ++row) {
        // The lock is already held, hence the unlocked read; the reference must not be used after
        // the guard ends.
        const LyricResult& item = list->GetAtUnlocked(row);
        const std::int32_t y = abs.y + row * kRowHeight - ScrollOffset();
        const bool selected = (item.itemFlags & ITEM_SELECTED) != 0;
        if (selected) {
            canvas->SetColor(WithAlpha(Theme::ActionColor(), 0x50));
            canvas->FillRect(abs.x, y, width, kRowHeight);
        }
        // Drawn over the selection with a low alpha, so a row that is both selected and hovered
        // shows both.
        if (row == HoverRow()) {
            canvas->SetColor(0x18FFFFFFu);
            canvas->FillRect(abs.x, y, width, kRowHeight);
        }
        canvas->SetColor(Theme::TextColor(selected));
        DrawText(*canvas, font, item.title, Rect{abs.x + 10, y + 2, width - 20, 18}, &format);
        DrawIcon(*canvas, 20, abs.x + 7, y + 20);
        DrawIcon(*canvas, 40, abs.x + 7, y + 39);
        canvas->SetColor(Dimmed(Theme::TextColor(false)));
        DrawText(*canvas, font, item.artist, Rect{abs.x + 30, y + 20, width - 40, 18}, &format);
        DrawText(*canvas, font, item.album, Rect{abs.x + 30, y + 40, width - 40, 18}, &format);
    }
}
