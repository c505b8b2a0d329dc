/*
 * Searches and selects in lists of lists, and turns a changed selection into an opened list and a
 * window message. The lookups scan from the front under the collection's lock and answer -1, kind
 * 255 or an empty ref when nothing fits. The selection hook then reads the collection again, and a
 * tab change also reads gAlbums or gPlaylists just as those two read gTabs, so the hook has to run
 * with no collection lock held.
 */
#include "library/collections/ListCollection.h"

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "platform/Messages.h"

namespace {

void PostNotify(NotifyCode code) { platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, code, 0); }

}  // namespace

int ListCollection::AddAndSelect(const ListRef& ref) {
    const int index = Add(ref, true);
    Select(index);
    return index;
}

int ListCollection::FindKind(std::uint8_t kind) const {
    ByteLockGuard guard(Lock());
    for (int i = 0; i < Size(); ++i) {
        if (GetAtUnlocked(i).kind == kind) return i;
    }
    return -1;
}

int ListCollection::FindDefault() const {
    ByteLockGuard guard(Lock());
    for (int i = 0; i < Size(); ++i) {
        if (GetAtUnlocked(i).sub == LIST_SUB_DEFAULT) return i;
    }
    return -1;
}

// FindKind has given the lock back by the time Select runs, which leaves the selection hook free
// to take it. A kind without an entry leaves the selection as it was.
void ListCollection::SelectKind(std::uint8_t kind) {
    const int index = FindKind(kind);
    if (index >= 0) Select(index);
}

std::uint8_t ListCollection::GetSelectedKind() const {
    ByteLockGuard guard(Lock());
    const int index = FirstSelectedIndexUnlocked();
    return index >= 0 ? GetAtUnlocked(index).kind : static_cast<std::uint8_t>(LIST_KIND_NONE);
}

ListRef ListCollection::GetSelectedEntry() const {
    ByteLockGuard guard(Lock());
    const int index = FirstSelectedIndexUnlocked();
    if (index < 0) return ListRef();
    return GetAtUnlocked(index);
}

// Entries are matched by kind and data, so a new name never changes which entries count as equal.
// The modified mark is set even when no entry matched.
void ListCollection::RenameEqual(const ListRef& ref, std::u16string_view name) {
    ByteLockGuard guard(Lock());
    for (int i = 0; i < Size(); ++i) {
        ListRef* entry = MutableAtUnlocked(i);
        if (entry->SameItem(ref)) entry->name = name;
    }
    SetModified(true);
}

// Runs on the thread that changed the selection, without this collection's lock.
void ListCollection::OnSelectionChanged() {
    switch (role_) {
        case CollectionRole::Tabs: {
            PostNotify(NOTIFY_TAB_SELECTED);
            const std::uint8_t tab = GetSelectedKind();
            // With no album selected the entry is an empty ref of kind 255, and opening that
            // clears the displayed online list. Tabs other than albums and playlists leave the
            // displayed online list alone.
            if (tab == LIST_KIND_ALBUM) OpenOnlineListForDisplay(gAlbums.GetSelectedEntry());
            if (tab == LIST_KIND_PLAYLIST) OpenOnlineListForDisplay(gPlaylists.GetSelectedEntry());
            return;
        }
        case CollectionRole::Albums:
        case CollectionRole::Playlists: {
            const std::uint8_t kind = role_ == CollectionRole::Albums ? LIST_KIND_ALBUM : LIST_KIND_PLAYLIST;
            // Albums and playlists share one displayed online list. A selection made behind
            // another tab is therefore only announced; the Tabs case opens it once its tab is
            // chosen.
            if (gTabs.GetSelectedKind() == kind) OpenOnlineListForDisplay(GetSelectedEntry());
            PostNotify(NOTIFY_LIST_SELECTED);
            return;
        }
        case CollectionRole::LocalLists:
            // Local lists have a displayed pointer of their own, so no tab is checked. An empty
            // selection has kind 255, which opens nothing and keeps the list shown before.
            OpenLocalListForDisplay(GetSelectedEntry());
            PostNotify(NOTIFY_LIST_SELECTED);
            return;
        case CollectionRole::Other:
            return;
        default:
            PostNotify(NOTIFY_LIST_SELECTED);
            return;
    }
}
