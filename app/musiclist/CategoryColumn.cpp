/*
 * Shows the music list's tabs as a column, selects among them and lets its right edge be dragged.
 * The tabs and the selection live in gTabs, while the column holds just the hover and drag state
 * that the mouse handlers set and Paint reads. gSettings.musicTabText chooses between two resting
 * widths; a drag or a double click changes the setting, and Tick then glides the width to match.
 * Width changes after creation go through SetWidthAndLayout, so the window is laid out with the
 * column.
 */
#include "app/musiclist/CategoryColumn.h"

#include <cstdlib>

#include "app/musiclist/MusicListGeometry.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/skins/ListIcons.h"
#include "core/settings/Settings.h"
#include "engine/player/PlayerCommands.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/Collections.h"

namespace {

constexpr std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (alpha << 24) | (rgb & 0x00FFFFFFu);
}

// A vertical two-pixel line, clear at both ends and strongest in the middle.
void DrawEdgeGradient(Surface& canvas, std::int32_t x, std::int32_t y, std::int32_t h, std::uint32_t color) {
    // The lower part takes the odd pixel: a height of 25 gives 12 and 13.
    const std::int32_t half = h / 2;
    canvas.FillGradient(WithAlpha(color, 0), WithAlpha(color, 0x40), x, y, 2, half, true);
    canvas.FillGradient(WithAlpha(color, 0x40), WithAlpha(color, 0), x, y + half, 2, h - half, true);
}

}  // namespace

std::int32_t CategoryColumn::ModeWidth() {
    return gSettings.musicTabText ? MusicListGeometry::kCategoryWide : MusicListGeometry::kCategoryNarrow;
}

void CategoryColumn::Create(MusicListWindow* window) {
    // Clears what an earlier Create left, so the column can be created again.
    Destroy();
    window_ = window;
    SetWidth(ModeWidth());
    window->AddChild(this);
    // window_ is already set here, so the window shows the chosen category. With no tabs SelectTab
    // finds 0 out of range and does nothing.
    if (gTabs.FirstSelectedIndex() < 0) SelectTab(0);
    Gui::AddTickListener(this);
}

void CategoryColumn::Destroy() {
    Detach();
    hoverRow_ = -1;
    resizing_ = false;
    edgeHovered_ = false;
}

// An index out of range is ignored. Before Create has set a window, only the selection in gTabs
// changes.
void CategoryColumn::SelectTab(int i) {
    if (i < 0 || i >= gTabs.Size()) return;
    gTabs.Select(i);
    if (window_) window_->ShowSelectedCategory();
}

void CategoryColumn::SetWidthAndLayout(std::int32_t width) {
    SetWidth(width);
    if (window_) window_->Layout();
}

void CategoryColumn::Tick(bool force) {
    (void)force;
    // During a drag the pointer sets the width, and gliding would pull against it.
    if (resizing_) return;
    const std::int32_t target = ModeWidth();
    if (w_ == target) return;
    // A quarter of the distance plus 2 slows the glide towards its end: 80 px away moves 22, then
    // 58 away moves 16. The 2 keeps it going when the quarter rounds to zero, and the clamp below
    // stops it from overshooting.
    const std::int32_t step = std::abs(w_ - target) / 4 + 2;
    std::int32_t width = w_;
    if (width < target)
        width = width + step > target ? target : width + step;
    else
        width = width - step < target ? target : width - step;
    SetWidthAndLayout(width);
    // The edge may have moved under a resting pointer, which sends no mouse move of its own.
    Gui::RequestCursorRefresh();
}

void CategoryColumn::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    const int selected = gTabs.FirstSelectedIndex();
    const std::uint8_t playingKind = GetLastPlayedList().kind;
    // 1. The selected tab's row in the colour of the area it joins.
    if (selected >= 0) {
        canvas->SetColor(Theme::BodyColor(false));
        canvas->FillRect(abs.x, abs.y + selected * kRowHeight, w_, kRowHeight);
    }
    // 2. The tabs.
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const std::vector<ListRef> tabs = gTabs.Snapshot();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        const ListRef& tab = tabs[static_cast<std::size_t>(i)];
        const std::int32_t top = abs.y + i * kRowHeight;
        // A separator fills a whole row like a tab, so a row index is still y / kRowHeight.
        if (tab.kind == LIST_KIND_SEPARATOR) {
            DrawHighlightBand(*canvas, abs.x, top + 9, w_, 2, Theme::ContrastColor());
            continue;
        }
        const bool lit = i == selected || i == hoverRow_;
        // The playing colour goes by kind, so every tab of the last played list's kind gets it.
        const std::uint32_t color = Theme::TextColor(lit, tab.kind == playingKind);
        canvas->SetColor(color);
        DrawText(*canvas, font, tab.name, {abs.x + 23, top, w_ - 28, kRowHeight}, &format);
        canvas->SetColor(lit ? color : WithAlpha(color, 0x80));
        canvas->DrawSurfaceTinted(ListKindIcon(tab.kind), abs.x + 4, top + 3, 0);
    }
    // 3. The edge that resizes.
    if (edgeHovered_) {
        DrawEdgeGradient(*canvas, abs.x + w_ - 4, abs.y, h_,
                         resizing_ ? Theme::ActionColor() : Theme::ContrastColor());
        // Covers the edge line at the selected row, so the tab stays open to the area beside it.
        if (selected >= 0) {
            canvas->SetColor(Theme::BodyColor(false));
            canvas->FillRect(abs.x + w_ - 4, abs.y + selected * kRowHeight, 4, kRowHeight);
        }
    }
    // 4. The selected row drawn as a tab joined to the area on its right.
    if (selected >= 0) {
        const std::uint32_t line = Theme::ContrastColor();
        const std::int32_t top = abs.y + selected * kRowHeight;
        canvas->FillGradient(WithAlpha(line, 0x20), WithAlpha(line, 0x40), abs.x, top, w_, 1, false);
        canvas->FillGradient(WithAlpha(line, 0x20), WithAlpha(line, 0x40), abs.x, top + kRowHeight - 1, w_, 1,
                             false);
        // The right border is drawn in two pieces that leave out the selected row, each strongest
        // next to it. A selected first row has no piece above.
        if (top > abs.y)
            canvas->FillGradient(WithAlpha(line, 0x20), WithAlpha(line, 0x40), abs.x + w_ - 1, abs.y, 1,
                                 top - abs.y, true);
        const std::int32_t below = top + kRowHeight;
        if (below < abs.y + h_)
            canvas->FillGradient(WithAlpha(line, 0x40), WithAlpha(line, 0x20), abs.x + w_ - 1, below, 1,
                                 abs.y + h_ - below, true);
    }
}

bool CategoryColumn::MouseMove(std::int32_t x, std::int32_t y) {
    if (resizing_) {
        // The offset taken at the press keeps the edge under the same point of the pointer:
        // grabbed 3 px inside the edge, a move to x = 60 gives a width of 63.
        SetWidthAndLayout(x + dragOffset_);
        // Past 40 px the drag chooses the wide form. The width itself stays as dragged until the
        // release lets Tick glide it to the chosen one.
        gSettings.musicTabText = x + dragOffset_ > 40;
        return false;
    }
    const bool wasHovered = hovered_;
    const bool wasEdge = edgeHovered_;
    const int oldRow = hoverRow_;
    hoverRow_ = -1;
    UpdateHover(x, y);
    // The edge zone takes precedence over the rows, so a press there resizes and selects nothing.
    edgeHovered_ = y >= 0 && y <= h_ && x >= w_ - kEdgeZone && x < w_;
    if (!edgeHovered_ && hovered_) {
        // The hovered_ test matters for a point above the column: y = -1 divides to row 0, which
        // would pass the range check.
        const int row = y / kRowHeight;
        if (row >= 0 && row < gTabs.Size() && gTabs.GetAt(row).kind != LIST_KIND_SEPARATOR) hoverRow_ = row;
    }
    return wasHovered != hovered_ || wasEdge != edgeHovered_ || oldRow != hoverRow_;
}

// resizing_ is left alone, so leaving the column doesn't end a drag.
bool CategoryColumn::MouseLeave() {
    const bool changed = hovered_ || hoverRow_ >= 0 || edgeHovered_;
    hovered_ = false;
    hoverRow_ = -1;
    edgeHovered_ = false;
    return changed;
}

bool CategoryColumn::LButtonDown() {
    if (edgeHovered_) {
        resizing_ = true;
        dragOffset_ = w_ - MouseX();
        Redraw();
        return true;
    }
    if (hoverRow_ < 0) return false;
    // Pressing the selected tab again doesn't make the window show its category anew.
    if (hoverRow_ != gTabs.FirstSelectedIndex()) SelectTab(hoverRow_);
    Redraw();
    return true;
}

void CategoryColumn::LButtonUp() {
    if (!resizing_) return;
    resizing_ = false;
    Redraw();
}

bool CategoryColumn::DoubleClick() {
    if (!hovered_) return false;
    // Flipping the setting is enough, as the next ticks move the width to the new target.
    gSettings.musicTabText = !gSettings.musicTabText;
    return true;
}
