/*
 * Draws one kind's rows out of the gSearchResults list for that kind, which it reads and scrolls
 * but does not own. The list can change between ticks: Tick sees its modified flag, brings first_
 * back into range, asks for a further page where needed and redraws. first_ and hovered_ are
 * indexes into the whole list, not positions on screen, and RowAt turns a mouse position into such
 * an index for the hover and the press. A press hands the entry to onPick; Create and Destroy pair
 * the tick listener with the parent link.
 */
#include "app/radioeditor/EditorResultList.h"

#include <algorithm>
#include <cmath>

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/GuiContainer.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "online/search/Search.h"

namespace {

// Clamped before the shift because the alpha must fit the top byte: 300 is 0x12C, which would
// otherwise wrap to 0x2C instead of becoming 0xFF.
std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

SearchResultList& Results(std::int32_t kind) { return gSearchResults[static_cast<std::size_t>(kind)]; }

}  // namespace

void EditorResultList::Create(std::int32_t kind, GuiContainer* parent) {
    kind_ = kind;
    Reset();
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void EditorResultList::Destroy() {
    Gui::RemoveTickListener(this);
    Detach();
}

void EditorResultList::Reset() {
    first_ = 0;
    hovered_ = -1;
}

// Takes y from the widget's own top. With first_ at 4, y = 50 is 50 / 21 = 2 rows down, so row 6;
// below the last entry the answer is -1.
std::int32_t EditorResultList::RowAt(std::int32_t y) const {
    if (y < 0 || y >= h_) return -1;
    const std::int32_t row = first_ + y / kRowHeight;
    return row < Results(kind_).Size() ? row : -1;
}

void EditorResultList::AskForMore() {
    if (IsHidden()) return;
    // Two rows of lead: with 14 visible rows and 20 entries loaded, the next page is requested
    // once first_ reaches 4.
    if (first_ + VisibleRows() + 2 >= Results(kind_).Size() && SearchHasMore(kind_))
        RequestNextSearchPage(kind_);
}

void EditorResultList::Tick(bool force) {
    SearchResultList& results = Results(kind_);
    if (results.IsModified()) {
        // Cleared before the list is looked at, so a change flagged during this work is left for
        // the next tick.
        results.SetModified(false);
        // A new search may have left fewer entries than the old scroll position. The inner max
        // keeps the upper bound at 0 for an empty list, since clamp needs low <= high.
        first_ = std::clamp(first_, 0, std::max(results.Size() - 1, 0));
        AskForMore();
        Redraw();
    } else if (force) {
        Redraw();
    }
}

void EditorResultList::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.ellipsis = true;
    SearchResultList& results = Results(kind_);
    // Held from the count to the end of the painting, because GetAtUnlocked hands out references
    // into the list without locking.
    ByteLockGuard guard(results.Lock());
    const std::int32_t n = results.Size();
    // Runs until a row would start below the bottom edge, so a last row that fits only in part is
    // drawn too.
    for (std::int32_t row = first_, y = r.y; row < n && y < r.y + r.h; ++row, y += kRowHeight) {
        const OnlineTrack& entry = results.GetAtUnlocked(row);
        const bool hot = row == hovered_;
        if (hot) canvas->FillGradient(0x18FFFFFFu, 0x00000000u, r.x, y, r.w, kRowHeight, true);
        std::u16string text = entry.track.name;
        if (!entry.artists.empty()) text += u" - " + entry.artists.front().name;
        canvas->SetColor(WithAlpha(Theme::TextColor(hot), 0xF0));
        DrawText(*canvas, font, text, {r.x + 5, y, r.w - 10, kRowHeight}, &format);
    }
    if (n == 0) {
        canvas->SetColor(WithAlpha(Theme::TextColor(false), 0x80));
        platform::TextFormat centred = format;
        centred.align = platform::TextAlign::Center;
        DrawText(*canvas, font, IsSearchRunning() ? u"正在搜索..." : u"没有找到", {r.x, r.y, r.w, 40},
                 &centred);
    }
}

bool EditorResultList::MouseMove(std::int32_t x, std::int32_t y) {
    const bool changed = GuiWidget::MouseMove(x, y);
    // Read after the base call, which comes first to bring the hover state up to date.
    const std::int32_t hot = IsHovered() ? RowAt(y) : -1;
    if (hot == hovered_) return changed;
    hovered_ = hot;
    Redraw();
    return true;
}

bool EditorResultList::MouseLeave() {
    const bool changed = GuiWidget::MouseLeave();
    hovered_ = -1;
    return changed;
}

bool EditorResultList::LButtonDown() {
    if (!IsHovered()) return false;
    const std::int32_t row = RowAt(MouseY());
    if (row < 0) return false;
    // A copy of its own, so the entry stays whole if the handler starts or clears a search and the
    // list changes.
    const OnlineTrack entry = Results(kind_).GetAt(row);
    const std::int32_t nameWidth = static_cast<std::int32_t>(
        std::lround(MeasureTextWidth(GetGuiFont(kGuiFontNormal), entry.track.name)));
    // The text starts 5 px in: a name 80 px wide gives part 0 for x from 5 to 84. The artist after
    // it, the margin and the empty rest give part 1.
    const std::int32_t part = MouseX() >= 5 && MouseX() < 5 + nameWidth ? 0 : 1;
    if (onPick) onPick(entry, part);
    return true;
}

void EditorResultList::Wheel(std::int32_t notches) {
    if (!IsHovered()) return;
    const std::int32_t n = Results(kind_).Size();
    const std::int32_t last = std::max(n - VisibleRows(), 0);
    // Three rows a notch, stopping where the last entry is at the bottom. With 40 entries and 14
    // visible rows last is 26, so one notch down from 25 gives 28 and is cut to 26.
    const std::int32_t first = std::clamp(first_ - notches * 3, 0, last);
    if (first == first_) return;
    first_ = first;
    AskForMore();
    Redraw();
}
