/*
 * Paints one column of lists and turns pointer input into showing, playing, resizing, renaming and
 * deleting them. SetKind has to run first, since painting, hit testing and the menu work on the
 * window, kind and collection it stores. MouseMove records whether the pointer is over a row or
 * the right edge, and the press, double click and paint code act on that record instead of testing
 * the position again. A press on the edge starts a resize that lasts until the button is released.
 * The menu takes a detour through a posted window message, so its row is checked again before use.
 */
#include "app/musiclist/ListOfListsColumn.h"

#include <algorithm>

#include "app/hub/HubActions.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/skins/ListIcons.h"
#include "core/services/AppMessages.h"
#include "engine/player/PlayerCommands.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/dialogs/InputDialog.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/menus/TrackPopupMenu.h"
#include "gui/skin/PopupCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "library/links/PlaybackLink.h"
#include "library/operations/LibraryOperations.h"
#include "platform/Cursor.h"

namespace {

// Replaces the alpha instead of scaling it: 0xFF112233 with 0x80 gives 0x80112233.
constexpr std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (alpha << 24) | (rgb & 0x00FFFFFFu);
}

// Each channel moved toward mid grey by `amount` (per channel), alpha kept.
std::uint32_t TowardGrey(std::uint32_t color, std::uint32_t amount) {
    std::uint32_t out = color & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        std::int32_t c = static_cast<std::int32_t>((color >> shift) & 0xFF);
        const std::int32_t step = static_cast<std::int32_t>((amount >> shift) & 0xFF);
        // The clamp at 0x80 keeps a channel from crossing mid grey: with a step of 0x10, 0x78
        // becomes 0x80 and not 0x88, while 0xF0 becomes 0xE0. Light and dark themes thus both get
        // a visible hover shade from one amount.
        c = c < 0x80 ? std::min(c + step, 0x80) : std::max(c - step, 0x80);
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

}  // namespace

PopupMenu BuildListItemMenu(const ListRef& list) {
    PopupMenu menu(0);
    if (list.CanRename()) AppendMenuItem(menu, MenuItem{u"重命名", ListOfListsColumn::kCommandRename});
    if (list.CanDelete()) AppendMenuItem(menu, MenuItem{u"删除", ListOfListsColumn::kCommandDelete});
    return menu;
}

void ListOfListsColumn::SetKind(MusicListWindow* window, std::uint8_t kind, ListCollection& collection) {
    window_ = window;
    kind_ = kind;
    Create(window, kRowHeight, false);
    // Aliasing an empty shared_ptr gives a pointer with no owner, so dropping it never deletes the
    // collection. The collection must therefore outlive this column's use of it.
    BindList(std::shared_ptr<ListCollection>(std::shared_ptr<ListCollection>(), &collection));
}

bool ListOfListsColumn::IsPlayingKind() const { return kind_ == GetLastPlayedList().kind; }

void ListOfListsColumn::SetWidthAndLayout(std::int32_t width) {
    if (window_) window_->SetColumnWidthAndLayout(width);
}

void ListOfListsColumn::ShowItemMenu(int row) {
    ListCollection* collection = Collection();
    // The row number may have waited in the message queue, and the collection can have shrunk
    // since the click.
    if (!collection || !collection->IsValidIndex(row)) return;
    collection->Select(row);
    // A copy, so the command acts on the list that was picked even if rows move while the menu is
    // open.
    const ListRef list = collection->GetAt(row);
    const PopupMenu menu = BuildListItemMenu(list);
    if (menu.IsEmpty()) return;
    std::int32_t x = 0, y = 0;
    platform::GetCursorPosition(x, y);
    const platform::WindowHandle owner = window_ ? window_->Hwnd() : platform::kNoWindow;
    const std::int32_t id = TrackPopupMenu(menu, x, y, owner, platform::kNoWindow);
    RunItemCommand(list, id);
}

void ListOfListsColumn::RunItemCommand(const ListRef& list, std::int32_t id) {
    const platform::WindowHandle owner = window_ ? window_->Hwnd() : platform::kNoWindow;
    // The permission is tested here as well as in BuildListItemMenu, so a direct call with a
    // command id cannot get past it.
    if (id == kCommandRename && list.CanRename()) {
        DisableMainWindows();
        // The dialog edits a copy, and the list is renamed only when the dialog reports
        // acceptance. The main windows are enabled again on both outcomes, so no early return
        // belongs between the two calls.
        std::u16string name = list.name;
        if (RunInputDialog(name, owner, u"重命名", 255)) RenameList(list, name);
        EnableMainWindows();
    } else if (id == kCommandDelete && list.CanDelete()) {
        DisableMainWindows();
        const std::u16string question = u"即将删除\"" + list.name + u"\", 确定吗?";
        if (ShowMessageDialog(owner, question, kMessageOkCancel, 360) == 1) DeleteList(list);
        EnableMainWindows();
    }
    Redraw();
}

bool ListOfListsColumn::MouseMove(std::int32_t x, std::int32_t y) {
    if (resizing_) {
        // The offset taken at the press keeps the edge under the pointer: with a width of 100 and
        // a press at x 97 it is 3, so moving to x 120 asks for a width of 123.
        SetWidthAndLayout(x + dragOffset_);
        return false;
    }
    const bool wasEdge = edgeHovered_;
    // For a width of 100 the zone is x 95 to 99. A scroll bar drag that strays into it does not
    // count as hovering the edge.
    edgeHovered_ = !ScrollBarControl().IsDragging() && y >= 0 && y <= h_ && x >= w_ - kEdgeZone && x < w_;
    // The base call stands first so that it runs even when wasEdge is true. Leaving the edge
    // counts as a change, because the highlight has to be painted away.
    if (!edgeHovered_) return CollectionListView::MouseMove(x, y) || wasEdge;
    const bool hadRow = hoverRow_ >= 0;
    // No row stays hovered under the edge, so a double click there finds no list to play.
    hoverRow_ = -1;
    return wasEdge != edgeHovered_ || hadRow;
}

bool ListOfListsColumn::MouseLeave() {
    const bool hadEdge = edgeHovered_;
    edgeHovered_ = false;
    // The base class goes first here too, otherwise a lit edge would short-circuit its own
    // cleanup.
    return CollectionListView::MouseLeave() || hadEdge;
}

bool ListOfListsColumn::LButtonDown() {
    // An edge press stops here and does not reach the base class, so grabbing the edge does not
    // select the row beneath it.
    if (edgeHovered_) {
        resizing_ = true;
        dragOffset_ = w_ - MouseX();
        Redraw();
        return true;
    }
    return CollectionListView::LButtonDown();
}

void ListOfListsColumn::LButtonUp() {
    CollectionListView::LButtonUp();
    resizing_ = false;
    Redraw();
}

bool ListOfListsColumn::DoubleClick() {
    ListCollection* collection = Collection();
    // The row comes from the last MouseMove; it may be -1 or out of date, hence the check.
    if (!collection || !collection->IsValidIndex(hoverRow_)) return false;
    const ListRef list = collection->GetAt(hoverRow_);
    if (!list.IsSelectable()) return false;
    PlaybackPlayListRef(list, -1);
    Gui::RequestCursorRefresh();
    return true;
}

void ListOfListsColumn::ContextMenu(int row) {
    // From the message loop, once the release that asked for it has been handled.
    if (window_ && window_->Hwnd() != platform::kNoWindow)
        platform::PostMessage(window_->Hwnd(), WM_APP_ITEM_MENU, kind_, row);
}

void ListOfListsColumn::PaintEmptyHint() {
    if (kind_ != LIST_KIND_ALBUM) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    canvas->SetColor(WithAlpha(Theme::TextColor(false, false), 0x80));
    DrawText(*canvas, GetGuiFont(kGuiFontNormal), u"从 [音乐导航] 窗口\n可以搜索专辑", AbsoluteRect(),
             &format);
}

// Each row is composed on an off-screen canvas and then copied to the target, so backgrounds, icon
// and text arrive together. The drop mark and the edge highlight go directly onto the target
// afterwards, which puts them above the rows.
void ListOfListsColumn::PaintItems() {
    ListCollection* collection = ShownList();
    if (!collection) return;
    if (collection->Size() == 0) {
        PaintEmptyHint();
        return;
    }
    Canvas* target = ControlCanvas(*this);
    if (!target) return;
    ClipScope clip(*target, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    std::int32_t width = ContentWidth();
    if (edgeHovered_ && !ScrollBarControl().IsVisible()) width -= 3;
    if (width <= 0) return;
    const std::int32_t rowHeight = RowHeight();
    const int first = FirstVisibleRow();
    // Two extra rows cover the partly visible ones at both ends: with a height of 100 and a scroll
    // offset of 15, rows start at -15, 7, 29, 51, 73 and 95, which is 6 and not 100 / 22 = 4.
    const int count = h_ / rowHeight + 2;
    const std::uint32_t body = Theme::BodyColor(false);
    const bool playingKind = IsPlayingKind();
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    // The visible entries are copied under the lock, with the size read there again, so the slower
    // drawing below neither holds the lock nor sees the collection change.
    const std::vector<ListRef> rows = [&] {
        std::vector<ListRef> out;
        ByteLockGuard guard(collection->Lock());
        for (int row = first; row < collection->Size() && row < first + count; ++row)
            out.push_back(collection->GetAtUnlocked(row));
        return out;
    }();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ListRef& list = rows[i];
        const int row = first + static_cast<int>(i);
        const std::int32_t y = abs.y + row * rowHeight - ScrollOffset();
        Canvas& canvas = Gui::PopupCanvas(this, width, rowHeight);
        canvas.SetClipRect(0, 0, width, rowHeight);
        const bool selected = (list.itemFlags & ITEM_SELECTED) != 0;
        const bool hovered = row == HoverRow();
        std::uint32_t color = Theme::BodyColor(selected);
        if (hovered) color = TowardGrey(color, 0x101010);
        const std::int32_t third = width / 3;
        canvas.FillGradient(body, color, 0, 0, third, rowHeight, false);
        canvas.SetColor(color);
        // The middle part takes the rounding remainder: a width of 100 splits into 33, 34 and 33,
        // leaving no gap between the fades.
        canvas.FillRect(third, 0, width - 2 * third, rowHeight);
        canvas.FillGradient(color, body, width - third, 0, third, rowHeight, false);
        canvas.SetClipRect(0, 0, width - 1, rowHeight);
        if (list.kind == LIST_KIND_SEPARATOR) {
            DrawHighlightBand(canvas, 0, 9, width, 2, Theme::ContrastColor());
        } else {
            const bool lit = selected || hovered;
            // The focused mark counts as current only in the column whose kind is being played;
            // otherwise several columns could show a playing list at once.
            const bool current = (list.itemFlags & ITEM_FOCUSED) != 0 && playingKind;
            const std::uint32_t text = Theme::TextColor(lit, current);
            canvas.SetColor(lit ? text : WithAlpha(text, 0x80));
            canvas.DrawSurfaceTinted(ListRefIcon(list), 3, 3, 0);
            canvas.SetColor(text);
            DrawText(canvas, font, list.name, {22, 0, width - 24, rowHeight}, &format);
        }
        canvas.SetClipRect(0, 0, width, rowHeight);
        target->DrawSurface(canvas, abs.x, y, true);
    }
    if (IsDragging() && DropRow() >= 0) {
        target->SetColor(Theme::ActionColor());
        // The 2 px line straddles the boundary above the drop row: row 2 without scrolling gives y
        // 43 and 44.
        target->FillRect(abs.x + 1, abs.y + DropRow() * rowHeight - ScrollOffset() - 1, width - 1, 2);
    }
    if (edgeHovered_) {
        const std::uint32_t color = resizing_ ? Theme::ActionColor() : Theme::ContrastColor();
        // The highlight fades in down to the middle and out again below it. The lower half takes
        // the odd pixel, so a height of 101 splits into 50 and 51.
        const std::int32_t half = h_ / 2;
        target->FillGradient(WithAlpha(color, 0), WithAlpha(color, 0x40), abs.x + w_ - 4, abs.y, 2, half,
                             true);
        target->FillGradient(WithAlpha(color, 0x40), WithAlpha(color, 0), abs.x + w_ - 4, abs.y + half, 2,
                             h_ - half, true);
    }
}
