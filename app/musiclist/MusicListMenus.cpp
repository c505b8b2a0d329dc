// The music list window's New, Edit and View drop-downs and their commands.
#include "app/hub/HubActions.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/radioeditor/RadioEditorDialog.h"
#include "app/skins/ListIcons.h"
#include "core/settings/Settings.h"
#include "core/util/Trim.h"
#include "gui/dialogs/InputDialog.h"
#include "library/collections/Collections.h"
#include "library/filling/FillingWorkers.h"
#include "library/operations/LibraryOperations.h"

namespace {

// `id` comes back as the lParam of WM_APP_COMMAND, so it must match a case in the menu's command
// method. The item keeps a bare icon pointer, so the image must outlive the open menu.
MenuItem Item(const char16_t* text, std::int32_t id, bool enabled = true, const ImageRef* icon = nullptr) {
    MenuItem item;
    item.text = text;
    item.id = id;
    item.enabled = enabled;
    item.icon = icon;
    return item;
}

// A default MenuItem, with no text or id set, serves as the dividing line.
MenuItem Separator() { return MenuItem{}; }

MenuItem Check(const char16_t* text, std::int32_t id, bool on) {
    MenuItem item = Item(text, id);
    item.checkMark = on;
    return item;
}

}  // namespace

PopupMenu MusicListWindow::BuildNewMenu() {
    // The icons live with the window: the open drop-down points at them.
    for (const auto& [slot, kind] :
         {std::pair{0, LIST_KIND_ELEMENT_RADIO}, {1, LIST_KIND_PLAYLIST}, {2, LIST_KIND_LOCAL}})
        MakeImageRef(ListKindIcon(kind), &newIcons_[static_cast<std::size_t>(slot)]);
    // The two add commands fill a local list, so they are enabled only while the local tab is
    // selected.
    const bool local = gTabs.GetSelectedKind() == LIST_KIND_LOCAL;
    PopupMenu menu(kNewMenu);
    AppendMenuItem(menu, Item(u"新建本地列表", 3, true, &newIcons_[2]));
    AppendMenuItem(menu, Item(u"添加文件", 4, local));
    AppendMenuItem(menu, Item(u"添加文件夹", 5, local));
    AppendMenuItem(menu, Separator());
    // Stays disabled, and NewMenuCommand has no case for id 2.
    AppendMenuItem(menu, Item(u"新建在线列表 (未开放)", 2, false, &newIcons_[1]));
    AppendMenuItem(menu, Separator());
    AppendMenuItem(menu, Item(u"新建元素电台", 1, true, &newIcons_[0]));
    return menu;
}

PopupMenu MusicListWindow::BuildEditMenu() const {
    const TrackArea& area = *area_;
    // With no view or a read-only one both counts stay 0 and the five commands are disabled. With
    // 10 rows, all 10 selected, select-all is off and the rest are on.
    const bool usable = area.Shown() != TrackViewKind::None && !area.IsReadOnly();
    const int size = usable ? area.FullSize() : 0;
    const int selected = usable ? area.SelectedCount() : 0;
    PopupMenu menu(kEditMenu);
    AppendMenuItem(menu, Item(u"全选", 1, usable && selected < size));
    AppendMenuItem(menu, Item(u"不选", 2, usable && selected > 0));
    AppendMenuItem(menu, Item(u"反选", 3, usable && size > 0));
    AppendMenuItem(menu, Separator());
    AppendMenuItem(menu, Item(u"删除所选内容", 4, usable && selected > 0));
    AppendMenuItem(menu, Separator());
    AppendMenuItem(menu, Item(u"清空当前列表", 5, usable && size > 0));
    return menu;
}

// With no view shown the menu stays empty, and OpenBelowItem then opens nothing. Ids 1 to 4 double
// as sort keys in ViewMenuCommand; radios offer just 1.
PopupMenu MusicListWindow::BuildViewMenu() const {
    PopupMenu menu(kViewMenu);
    const TrackViewKind shown = area_->Shown();
    if (shown == TrackViewKind::Local || shown == TrackViewKind::Online) {
        AppendMenuItem(menu, Item(u"按名称排列", 1));
        AppendMenuItem(menu, Item(u"按艺人排列", 2));
        AppendMenuItem(menu, Item(u"按专辑排列", 3));
        AppendMenuItem(menu, Separator());
        AppendMenuItem(menu, Item(u"按时间长度排列", 4));
        AppendMenuItem(menu, Separator());
        AppendMenuItem(menu, Check(u"显示艺人", 5, gSettings.listShowArtist));
        AppendMenuItem(menu, Check(u"显示专辑", 6, gSettings.listShowAlbum));
        AppendMenuItem(menu, Check(u"显示时间长度", 7, gSettings.listShowDuration));
    } else if (shown == TrackViewKind::Radio) {
        AppendMenuItem(menu, Item(u"按名称排列", 1));
    }
    return menu;
}

namespace {

// Below the bar, under item `index`.
void OpenBelowItem(MusicListWindow& window, MenuBarItemList& items, const PopupMenu& menu,
                   std::int32_t index) {
    if (menu.IsEmpty()) return;
    // Widths must be measured before WidthOfFirst turns them into the item's offset.
    items.Measure();
    // The window's position is added because the menu is not placed in the window's own
    // coordinates; 21 lets it overlap the last 3 pixels of the 24-pixel bar.
    window.Bar().OpenMenu(menu, window.GetX() + 2 + items.WidthOfFirst(index), window.GetY() + 21);
}

}  // namespace

void MusicListWindow::ShowNewMenu() { OpenBelowItem(*this, items_, BuildNewMenu(), 0); }
void MusicListWindow::ShowEditMenu() { OpenBelowItem(*this, items_, BuildEditMenu(), 1); }
void MusicListWindow::ShowViewMenu() { OpenBelowItem(*this, items_, BuildViewMenu(), 2); }

// Besides the drop-down, the local track view calls this with 4 or 5 through the command set in
// Open.
void MusicListWindow::NewMenuCommand(std::intptr_t id) {
    switch (id) {
        case 1:
            // The main windows stay disabled while the editor runs. The two calls must pair, as
            // nested users such as BeginBusy share the same count.
            DisableMainWindows();
            RunElementRadioEditor(Hwnd(), nullptr);
            EnableMainWindows();
            break;
        case 3: {
            DisableMainWindows();
            std::u16string name;
            // A false result skips the creation but still reaches EnableMainWindows below.
            if (RunInputDialog(name, Hwnd(), u"请输入本地列表名称", 64)) {
                TrimString(name);
                if (CreateLocalList(name)) {
                    // The columns get their kinds in Open, so the lookup can come back null;
                    // otherwise the selected list's row is scrolled into view.
                    if (ListOfListsColumn* column = ColumnOfKind(LIST_KIND_LOCAL))
                        column->EnsureVisible(gLocalLists.FirstSelectedIndex());
                }
            }
            EnableMainWindows();
            break;
        }
        case 4:
        case 5:
            BeginBusy();
            if (id == 4)
                ShowAddFilesDialog(static_cast<std::uintptr_t>(Hwnd()));
            else
                ShowAddFolderDialog(static_cast<std::uintptr_t>(Hwnd()));
            EndBusy();
            break;
        default:
            break;
    }
}

void MusicListWindow::EditMenuCommand(std::intptr_t id) {
    TrackArea& area = *area_;
    // Checked again although the menu disables these items, because the view can change between
    // building the menu and the command arriving.
    if (area.Shown() == TrackViewKind::None || area.IsReadOnly()) return;
    switch (id) {
        case 1:
            area.SelectAllItems();
            break;
        case 2:
            area.ClearSelection();
            break;
        case 3:
            area.InvertSelection();
            break;
        case 4:
            area.DeleteSelected();
            break;
        case 5:
            area.DeleteAll();
            break;
        default:
            return;
    }
    Invalidate();
}

void MusicListWindow::ViewMenuCommand(std::intptr_t id) {
    switch (id) {
        case 1:
        case 2:
        case 3:
        case 4:
            Disable();
            // The menu id is cast straight to ListSortKey, so ids 1 to 4 must keep matching the
            // enum's values.
            area_->SortBy(static_cast<ListSortKey>(id));
            Enable();
            break;
        case 5:
            // Flipping the setting is enough: the next BuildViewMenu reads it for the check mark,
            // and the Invalidate below repaints the window.
            gSettings.listShowArtist = !gSettings.listShowArtist;
            break;
        case 6:
            gSettings.listShowAlbum = !gSettings.listShowAlbum;
            break;
        case 7:
            gSettings.listShowDuration = !gSettings.listShowDuration;
            break;
        default:
            return;
    }
    Invalidate();
}
