#include <vector>

#include "app/hub/HubActions.h"
#include "app/musiclist/LocalTrackView.h"
#include "app/musiclist/TrackListViewLinks.h"
#include "core/io/NativePath.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "core/util/Trim.h"
#include "engine/player/NowPlaying.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/menus/TrackPopupMenu.h"
#include "library/filling/FillingWorkers.h"
#include "platform/Cursor.h"
#include "platform/DesktopActions.h"

namespace {

// The path the menu shows in the file manager: the archive of a member, else the file.
const std::u16string& EntryPath(const LocalTrack& entry) {
    return entry.package.empty() ? entry.fileName : entry.package;
}

// Every entry of the list that is the file at `path` (all the CUE tracks of one file).
std::vector<LocalTrack> EntriesOfFile(const LocalList& list, const std::u16string& path) {
    std::vector<LocalTrack> found;
    ByteLockGuard guard(list.Lock());
    for (int i = 0; i < list.Size(); ++i) {
        const LocalTrack& entry = list.GetAtUnlocked(i);
        if (entry.package.empty() && entry.fileName == path) found.push_back(entry);
    }
    return found;
}

void RemoveEntries(LocalList& list, const std::vector<LocalTrack>& entries) {
    for (const LocalTrack& entry : entries) list.Remove(entry);
}

}  // namespace

PopupMenu LocalTrackView::BuildMenu(int index) const {
    PopupMenu menu(0);
    const LocalList* list = FullList();
    if (!list) return menu;
    const bool valid = list->IsValidIndex(index);
    bool trashable = false;
    if (valid) trashable = CanTrash(list->GetAt(index));
    AppendMenuItem(menu, {.text = u"添加文件", .id = kMenuAddFiles});
    AppendMenuItem(menu, {.text = u"添加文件夹", .id = kMenuAddFolder});
    AppendMenuItem(menu, {});
    AppendMenuItem(menu, {.text = u"重命名", .id = kMenuRename, .enabled = valid});
    AppendMenuItem(menu, {});
    AppendMenuItem(menu,
                   {.text = u"清空当前列表", .id = kMenuClear, .enabled = !IsReadOnly() && list->Size() > 0});
    AppendMenuItem(menu, {});
    AppendMenuItem(menu, {.text = u"打开所在文件夹", .id = kMenuShowInFolder, .enabled = valid});
    AppendMenuItem(menu, {});
    // A member of an archive is never trashed: that would throw the whole archive away.
    AppendMenuItem(menu, {.text = u"物理删除 (放入回收站)", .id = kMenuTrash, .enabled = trashable});
    return menu;
}

void LocalTrackView::ShowMenu(int index) {
    LocalList* list = FullList();
    if (!list) return;
    const PopupMenu menu = BuildMenu(index);
    const LocalTrack entry = list->GetAt(index);
    std::int32_t x = 0;
    std::int32_t y = 0;
    platform::GetCursorPosition(x, y);
    const std::int32_t id = TrackPopupMenu(menu, x, y, TopHwnd(), platform::kNoWindow);
    if (id > 0) RunMenuCommand(id, entry);
}

void LocalTrackView::RunMenuCommand(std::int32_t id, const LocalTrack& entry) {
    LocalList* list = FullList();
    if (!list) return;
    switch (id) {
        case kMenuAddFiles:
        case kMenuAddFolder:
            if (addCommand_)
                addCommand_(id);
            else if (id == kMenuAddFiles)
                ShowAddFilesDialog(TopHwnd());
            else
                ShowAddFolderDialog(TopHwnd());
            return;
        case kMenuClear:
            if (!IsReadOnly()) list->Clear();
            Redraw();
            return;
        default:
            break;
    }
    // The rest act on the entry, which must still be in the list.
    if (list->IndexOf(entry) < 0) return;
    switch (id) {
        case kMenuRename:
            RenameEntry(entry);
            break;
        case kMenuShowInFolder:
            if (std::string native; ToNativePath(EntryPath(entry), native)) platform::ShowInFolder(native);
            break;
        case kMenuTrash:
            TrashEntry(entry);
            break;
        default:
            break;
    }
}

void LocalTrackView::RenameEntry(const LocalTrack& entry) {
    LocalList* list = FullList();
    DisableMainWindows();
    TrackInfo tags = entry.tags;
    if (ViewRenameTrack(TopHwnd(), tags)) {
        // Written into the entry as it is now, in one locked step: the dialog ran on a copy, and a
        // worker (the duration refresh) may have changed the entry meanwhile.
        ByteLockGuard guard(list->Lock());
        const int i = list->IndexOfUnlocked(entry);
        if (i >= 0) {
            LocalTrack renamed = list->GetAtUnlocked(i);
            renamed.tags.title = tags.title;
            renamed.tags.artist = tags.artist;
            renamed.tags.album = tags.album;
            list->ReplaceAtUnlocked(i, renamed);
        }
        // The filtered copy shows the new texts too.
        LocalList& copy = FilteredCopy();
        ByteLockGuard copyGuard(copy.Lock());
        const int j = copy.IndexOfUnlocked(entry);
        if (j >= 0) {
            LocalTrack renamed = copy.GetAtUnlocked(j);
            renamed.tags.title = tags.title;
            renamed.tags.artist = tags.artist;
            renamed.tags.album = tags.album;
            copy.ReplaceAtUnlocked(j, renamed);
        }
    }
    list->SetModified(true);
    EnableMainWindows();
    Redraw();
}

void LocalTrackView::TrashEntry(const LocalTrack& entry) {
    if (!CanTrash(entry)) return;
    LocalList* list = FullList();
    const std::u16string path = entry.fileName;
    std::u16string name = NameForDisplay(GetFileNamePart(path));
    TrimString(name);
    DisableMainWindows();
    const std::u16string question = u"确定要把 \"" + name + u"\" 放入回收站吗 ?";
    if (ShowMessageDialog(platform::kNoWindow, question, kMessageOkCancel, 360) == 1) {
        // The player lets go of the file before it moves.
        const NowPlaying playing = NowPlayingSnapshot();
        if (playing.package.empty() && playing.fileName == path) ViewStopPlayerAndWait();
        // The entries go only once the trash has the file: a file that stays keeps its entries.
        std::string native;
        if (ToNativePath(path, native) && platform::MoveToTrash(native)) {
            RemoveEntries(*list, EntriesOfFile(*list, path));
            RemoveEntries(FilteredCopy(), EntriesOfFile(FilteredCopy(), path));
        } else {
            ShowMessageDialog(platform::kNoWindow, u"无法把 \"" + name + u"\" 放入回收站", kMessageOk, 360);
        }
    }
    EnableMainWindows();
    Redraw();
}
