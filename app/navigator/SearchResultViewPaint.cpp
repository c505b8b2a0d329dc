/*
 * Paints a scrolled list of tracks row by row, with a hint for an empty list and a spinner. Paint
 * places the spinner, then PaintRows copies each visible track under the list's lock, has PaintRow
 * draw it on a row canvas and puts that canvas into the view; the base class paints last, over the
 * rows. The row canvas's clip doubles as its width, so it must span the whole row before PaintRow
 * runs.
 */
#include <algorithm>
#include <string_view>

#include "app/musiclist/TrackListViewPaint.h"
#include "app/navigator/SearchResultView.h"
#include "app/skins/PlayerSkin.h"
#include "core/util/ByteLock.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/skin/PopupCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/Theme.h"

namespace {

// The ICON20 cells of the row buttons.
constexpr Rect kPlayIcon{40, 40, 20, 20};
constexpr Rect kAddIcon{60, 40, 20, 20};

// The scope narrows the sheet to one cell while it lives, and an inactive scope draws nothing. A
// pressed icon sits one pixel lower.
void DrawIcon(Canvas& row, const Rect& cell, std::int32_t x, std::uint8_t alpha, bool pressed) {
    Surface& sheet = Skin::Icon20();
    CellScope scope(sheet, cell);
    if (scope.active()) row.DrawSurfaceAlpha(sheet, x, pressed ? 1 : 0, alpha);
}

// One dimmed part after the name: a dot, then the text; gives where the next part starts.
std::int32_t DrawPart(Canvas& row, std::u16string_view text, std::int32_t x, std::int32_t right,
                      std::uint32_t color) {
    row.SetColor(WithAlpha(color, 0x30));
    row.DrawSurfaceTinted(Skin::Dot5(), x + 8, 8, 0);
    DrawRowText(row, text, x + 21, right, WithAlpha(color, 0x60));
    // With x = 100 and a text 60 wide the dot goes to 108, the text to 121, and 181 comes back.
    // The result may pass right, which tells PaintRow to stop.
    return x + 21 + RowTextWidth(text);
}

}  // namespace

void SearchResultView::Paint() {
    if (hidden_) return;
    const int count = Count();
    // Worked out in 64 bits, since count times the row height may pass 32; the clamp keeps the
    // spinner at most just outside the view, so the narrowing cast fits.
    const std::int64_t spinnerY =
        count == 0 ? h_ / 2 - kSpinnerSize / 2 : std::int64_t{count} * kRowHeight - scrollOffset_ + 10;
    spinner_.SetY(static_cast<std::int32_t>(std::clamp<std::int64_t>(spinnerY, -kSpinnerSize, h_)));
    if (IsEnabled()) PaintRows();
    GuiContainer::Paint();
}

void SearchResultView::PaintRows() {
    Canvas* back = ControlCanvas(*this);
    if (!back) return;
    ClipScope clip(*back, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect view = AbsoluteRect();
    SearchResultList& list = Results();
    if (list.Size() == 0) {
        PaintHint();
        return;
    }
    const std::int32_t width = ContentWidth();
    if (width <= 0) return;
    // Starts at the row cut by the top edge: scrolled by one and a half rows, r is 1 and top is
    // minus half a row.
    for (int r = scrollOffset_ / kRowHeight;; ++r) {
        const std::int64_t top = std::int64_t{r} * kRowHeight - scrollOffset_;
        if (top >= h_) break;
        OnlineTrack item;
        {
            // Held for the check and the copy only. The list may have changed since its size was
            // read, so the index is tested again, and drawing uses the copy.
            ByteLockGuard guard(list.Lock());
            if (!list.IsValidIndex(r)) break;
            item = list.GetAtUnlocked(r);
        }
        Canvas& row = Gui::PopupCanvas(this, width, kRowHeight);
        row.SetClipRect(0, 0, width, kRowHeight);
        PaintRow(row, r, item, r == hoverRow_);
        row.SetClipRect(0, 0, width, kRowHeight);
        back->DrawSurface(row, view.x, view.y + static_cast<std::int32_t>(top), true);
    }
}

void SearchResultView::PaintRow(Canvas& row, int index, const OnlineTrack& item, bool hovered) {
    (void)index;
    const std::int32_t width = row.ClipWidth();
    const std::uint32_t background = Theme::BodyColor(hovered) | 0xFF000000u;
    row.Fill(background);
    // 1. The name and, by kind, the artists and the album.
    const std::int32_t right = hovered && !addOnly_ ? width - kButtonWidth : width;
    const std::uint32_t color = Theme::TextColor(hovered) | 0xFF000000u;
    // The left button's width stays free in hovered and other rows alike, so the name does not
    // move on hover.
    if (right > kButtonWidth) {
        row.SetClipRect(kButtonWidth, 0, right - kButtonWidth, kRowHeight);
        DrawRowText(row, item.track.name, kButtonWidth, right, color);
        std::int32_t x = RowTextWidth(item.track.name) + kButtonWidth;
        const bool withAlbum = kind_ == 0 || kind_ == 3 || kind_ == 4;
        if (withAlbum || kind_ == 2) {
            for (const IdName& artist : item.artists) {
                if (x >= right) break;
                x = DrawPart(row, artist.name, x, right, color);
            }
            if (withAlbum && !item.album.name.empty() && x < right)
                DrawPart(row, item.album.name, x, right, color);
        }
        row.SetClipRect(0, 0, width, kRowHeight);
    }
    // 2. The buttons of the hovered row.
    if (!hovered) return;
    // Both must name the same button, so a press shows only while that button is also the hot one.
    const bool leftDown = pressedButton_ == kLeftButton && hotButton_ == kLeftButton;
    const bool rightDown = pressedButton_ == kRightButton && hotButton_ == kRightButton;
    if (addOnly_) {
        DrawIcon(row, kAddIcon, 0, buttonAlpha_[0], leftDown);
    } else if (kind_ != kUserKind) {
        // A long text fades out before the add button.
        row.FillGradient(background & 0x00FFFFFFu, background, width - 50, 0, 30, kRowHeight, false);
        DrawIcon(row, kPlayIcon, 0, buttonAlpha_[0], leftDown);
        DrawIcon(row, kAddIcon, width - kButtonWidth, buttonAlpha_[1], rightDown);
    }
}

void SearchResultView::PaintHint() {
    // While a page may still come the spinner or the next request speaks for the list.
    if (spinner_.IsVisible() || MoreCanCome()) return;
    Canvas* back = ControlCanvas(*this);
    if (!back) return;
    const Rect view = AbsoluteRect();
    DrawCentredHint(*back, kNoResultsHint, Rect{view.x, view.y, view.w, view.h - 20});
    DrawCentredHint(*back, kInitialsHint, Rect{view.x, view.y + 25, view.w, view.h - 20});
}
