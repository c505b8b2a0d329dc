/*
 * Shows a collection of radios, where each row is a whole list and not a track. Activating a row
 * plays that radio, and removing one deletes the list behind it through DeleteList. ContextMenu
 * posts a message with the row; ShowMenu then opens the menu for an index and hands the choice to
 * RunMenuCommand with a copy of the radio. Deletions are refused while the view is read-only.
 */
#include "app/musiclist/RadioView.h"

#include <algorithm>
#include <vector>

#include "app/hub/HubActions.h"
#include "app/musiclist/TrackListViewLinks.h"
#include "app/skins/PlayerSkin.h"
#include "core/services/AppMessages.h"
#include "engine/player/PlayerCommands.h"
#include "gui/dialogs/InputDialog.h"
#include "gui/menus/TrackPopupMenu.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/Collections.h"
#include "library/operations/LibraryOperations.h"
#include "platform/Cursor.h"

std::shared_ptr<ListCollection> RadioView::Shared(ListCollection& collection) {
    // The deleter does nothing, so dropping the last share leaves the collection alone; the
    // collection must outlive the share.
    return std::shared_ptr<ListCollection>(&collection, [](ListCollection*) {});
}

bool RadioView::IsPlayingList() const {
    // Compares kinds, not single radios: any radio of the selected tab's kind counts. PaintItem
    // finds the exact radio by itself.
    return IsVisible() && FullList() && gTabs.GetSelectedKind() == GetLastPlayedList().kind;
}

void RadioView::Activate(int row) {
    ListCollection* radios = FullList();
    const int index = FullIndexOfRow(row);
    if (!radios || index < 0) return;
    radios->SetFocusIndex(index);
    const ListRef radio = radios->GetAt(index);
    ViewPlayRadio(radio);
}

void RadioView::RemoveRow(int row) {
    // The row counts the shown entries, so it is looked up in the shown list; deleting by
    // reference needs no index in the full list.
    ListCollection* radios = ShownList();
    if (!radios || IsReadOnly() || !radios->IsValidIndex(row)) return;
    DeleteList(radios->GetAt(row));
}

void RadioView::ContextMenu(int row) { PostRowMenu(NOTIFY_RADIO_MENU, row); }

void RadioView::DeleteRadios(bool selectedOnly) {
    ListCollection* radios = FullList();
    if (!radios || IsReadOnly()) return;
    // Taken first and deleted one by one: each delete changes the collection (and may stop the
    // player), so no index is held across it.
    std::vector<ListRef> doomed;
    {
        // Held only while the radios are collected; the inner block releases it before the
        // deletions change the collection.
        ByteLockGuard guard(radios->Lock());
        for (int i = radios->Size() - 1; i >= 0; --i) {
            if (!selectedOnly || radios->IsSelectedUnlocked(i)) doomed.push_back(radios->GetAtUnlocked(i));
        }
    }
    for (const ListRef& radio : doomed) DeleteList(radio);
}

void RadioView::DeletePressed() {
    ListCollection* radios = FullList();
    if (!radios || IsReadOnly()) return;
    // Remembered before deleting, because the selection disappears with the radios.
    const int first = radios->FirstSelectedIndex();
    if (first < 0) return;
    DeleteRadios(true);
    // Selects what moved into the gap, or the new last radio. Of five radios with 1 and 3
    // selected, min(1, 2) selects index 1; with 3 and 4 selected, min(3, 2) selects index 2.
    radios->AddToSelection(std::min(first, radios->Size() - 1));
    Redraw();
}

// Unlike DeletePressed, selects nothing afterwards.
void RadioView::DeleteSelected() {
    DeleteRadios(true);
    Redraw();
}

void RadioView::DeleteAll() {
    DeleteRadios(false);
    Redraw();
}

void RadioView::PaintItem(Canvas& canvas, ListRef& radio, std::uint32_t state, int) {
    const bool hovered = (state & kRowHovered) != 0;
    std::int32_t right = canvas.ClipWidth();
    // A hovered row that can be changed keeps 19 pixels free at its right end: a width of 200 lets
    // the name run to 181.
    if (hovered && !IsReadOnly()) right -= 19;
    const std::uint32_t color =
        Theme::TextColor((radio.itemFlags & ITEM_SELECTED) != 0 || hovered, IsLastPlayedList(radio));
    DrawRowText(canvas, radio.name, 20, right, color);
}

void RadioView::PaintEmptyHint(Canvas& back, const Rect& view) {
    const ListCollection* radios = FullList();
    // The collections are told apart by address; any other one, or none, gets no hint.
    if (radios == &gFeaturedRadios)
        DrawCentredHint(back, u"从 [音乐导航] 窗口\n可以找到精选电台", view);
    else if (radios == &gArtistRadios)
        DrawCentredHint(back, u"从 [音乐导航] 窗口\n可以搜索艺人", view);
    else if (radios == &gElementRadios)
        DrawCentredHint(back, u"从 [新建] 菜单\n可以新建元素电台", view);
}

PopupMenu RadioView::BuildMenu(int index) const {
    PopupMenu menu(0);
    const ListCollection* radios = FullList();
    if (!radios || !radios->IsValidIndex(index)) return menu;
    const ListRef radio = radios->GetAt(index);
    // These two kinds get just the information item and return early. Other radios get edit and
    // rename as far as they allow them, so the menu may stay empty.
    if (radio.kind == LIST_KIND_ARTIST_RADIO || radio.kind == LIST_KIND_FEATURED_RADIO) {
        const std::int32_t x = radio.kind == LIST_KIND_ARTIST_RADIO ? 15 : 60;
        // Kept in a member because the menu item holds its address after this method returns.
        icon_ = ImageRef{&Skin::Icon15(), Rect{x, 15, 15, 15}};
        AppendMenuItem(menu, {.text = radio.name.empty() ? std::u16string(u"???") : radio.name,
                              .id = kMenuInfo,
                              .icon = &icon_});
        return menu;
    }
    if (radio.IsElementRadio()) AppendMenuItem(menu, {.text = u"编辑", .id = kMenuEdit});
    if (radio.CanRename()) AppendMenuItem(menu, {.text = u"重命名", .id = kMenuRename});
    return menu;
}

void RadioView::ShowMenu(int index) {
    ListCollection* radios = FullList();
    if (!radios) return;
    const PopupMenu menu = BuildMenu(index);
    // An invalid index also gives an empty menu, so the index is known to be valid past this
    // point.
    if (menu.IsEmpty()) return;
    const ListRef radio = radios->GetAt(index);
    std::int32_t x = 0;
    std::int32_t y = 0;
    platform::GetCursorPosition(x, y);
    const std::int32_t id = TrackPopupMenu(menu, x, y, TopHwnd(), platform::kNoWindow);
    if (id > 0) RunMenuCommand(id, radio);
}

void RadioView::RunMenuCommand(std::int32_t id, const ListRef& radio) {
    ListCollection* radios = FullList();
    // The radio may have been deleted while the menu was open, so it must still be in the
    // collection.
    if (!radios || radios->IndexOf(radio) < 0) return;
    switch (id) {
        case kMenuEdit:
            // The main windows stay disabled while the editor is open and are enabled again
            // however it ends.
            DisableMainWindows();
            ViewEditElementRadio(TopHwnd(), radio);
            EnableMainWindows();
            break;
        case kMenuRename: {
            DisableMainWindows();
            // The dialog edits a copy, so the radio keeps its name unless the dialog returns true.
            std::u16string name = radio.name;
            if (RunInputDialog(name, TopHwnd(), u"重命名电台", 255)) RenameList(radio, name);
            EnableMainWindows();
            break;
        }
        case kMenuInfo:
            ViewOpenInfoPage(radio.data);
            break;
        default:
            break;
    }
    Redraw();
}
