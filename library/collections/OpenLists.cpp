/*
 * Opens lists by name into two slots per list type and hands out shared pointers to them. SlotPair
 * does the work for both types: Open prefers an object that already carries the name, else it
 * releases a slot, looks among the objects that left a slot earlier, and reads from storage only
 * as the last resort. SlotPair takes no lock itself; the functions outside it hold the library
 * lock around each call, so reading or saving a file makes other callers wait. The favourites and
 * never-play-again lists bypass the slots when opened by their sub.
 */
#include "library/collections/OpenLists.h"

#include <array>
#include <utility>
#include <vector>

#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "core/util/Log.h"
#include "library/links/PlaybackLink.h"
#include "library/links/ServiceLink.h"
#include "library/lists/MarkedLists.h"
#include "library/playlists/LocalListFile.h"

namespace {

// The lock of the slots and pointers below.
ByteLock gLibraryLock;

// These overloads give SlotPair one spelling for both list types, whose path getters differ in
// name.
bool SaveList(LocalList& list) { return list.SaveIfModified(); }
bool SaveList(OnlineList& list) { return list.SaveIfModified(); }
std::u16string ListFileOf(const LocalList& list) { return list.GetPath(); }
std::u16string ListFileOf(const OnlineList& list) { return list.GetCachePath(); }

// Two slots, the displayed and playing pointers, and the lists that left a slot but still live.
// Every member runs with gLibraryLock held.
template <typename ListT>
class SlotPair {
public:
    using Reader = void (*)(ListT& list, std::u16string_view name);

    // Makes the list named `name` the displayed (or playing) one: a slot that holds it already, or
    // the slot the other pointer does not use, emptied (saved first) and read anew.
    std::shared_ptr<ListT> Open(std::u16string_view name, bool forDisplay, Reader read) {
        // A reference, so that assigning to it below changes the member pointer itself.
        std::shared_ptr<ListT>& mine = forDisplay ? displayed_ : playing_;
        const std::shared_ptr<ListT>& other = forDisplay ? playing_ : displayed_;
        // 1. A slot that holds the list already.
        for (Slot& slot : slots_) {
            // An emptied slot has an empty name and a null list; without the test of the list, a
            // request for an empty name would match it and give null.
            if (slot.list && slot.name == name) {
                mine = slot.list;
                return mine;
            }
        }
        // 2. The slot the other pointer does not use.
        int k;
        // The slot of the other pointer must survive. For example, while slot 0 plays, opening a
        // new list for display always takes slot 1 and replaces what was shown there.
        if (other && other == slots_[0].list) {
            k = 1;
        } else if (other && other == slots_[1].list) {
            k = 0;
        } else {
            // Here the other pointer is null or names a list outside the slots, such as
            // gFavoriteList. Slot 0 is used while it is empty, otherwise slot 1 is replaced.
            k = slots_[0].list ? 1 : 0;
        }
        // 3. Empty it, then read the list into it (or take back the object still open for it).
        Slot& slot = slots_[k];
        // Release files the old list under the slot's old name, so it has to run before the new
        // name is stored.
        Release(slot);
        slot.name = name;
        slot.list = TakeBack(name);
        // An object taken back keeps what it holds in memory. Reading the file into it again could
        // overwrite changes that were never saved.
        if (!slot.list) {
            slot.list = std::make_shared<ListT>();
            read(*slot.list, name);
        }
        mine = slot.list;
        return mine;
    }

    std::shared_ptr<ListT> displayed() const { return displayed_; }
    std::shared_ptr<ListT> playing() const { return playing_; }
    // The setters touch only the pointer, not the slots, so a pointer may name a list that lies in
    // neither slot.
    void SetDisplayed(std::shared_ptr<ListT> list) { displayed_ = std::move(list); }
    void SetPlaying(std::shared_ptr<ListT> list) { playing_ = std::move(list); }

    bool SaveAll() {
        bool ok = true;
        for (Slot& slot : slots_) {
            // A failure is noted but does not end the loop, so each remaining list still gets its
            // try.
            if (slot.list && !SaveList(*slot.list)) ok = false;
        }
        for (auto it = unsaved_.begin(); it != unsaved_.end();) {
            if (SaveList(*it->second)) {
                it = unsaved_.erase(it);
            } else {
                ok = false;
                ++it;
            }
        }
        return ok;
    }

    // Every object open under the name (in a slot, unsaved or still held elsewhere).
    template <typename Visit>
    void ForEachNamed(std::u16string_view name, Visit visit) {
        for (Slot& slot : slots_) {
            if (slot.list && slot.name == name) {
                visit(*slot.list);
                // Only the name goes; the list stays in its slot and remains shown or playing. A
                // later Open of the same name no longer finds this object and reads anew.
                slot.name.clear();
            }
        }
        for (auto it = unsaved_.begin(); it != unsaved_.end();) {
            if (it->first == name) {
                visit(*it->second);
                it = unsaved_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = held_.begin(); it != held_.end();) {
            // The locked copy keeps the object alive during the visit. Entries whose object is
            // gone are dropped on the same pass.
            std::shared_ptr<ListT> list = it->second.lock();
            if (list && it->first == name) visit(*list);
            if (!list || it->first == name) {
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void CloseAll() {
        for (Slot& slot : slots_) Release(slot);
        // Release has already cleared pointers that named a slot's list; these resets are for
        // pointers to lists outside the slots.
        displayed_.reset();
        playing_.reset();
        // Both slots are empty now, so this only tries the unsaved lists again, including those
        // that failed in Release just above.
        SaveAll();
    }

private:
    struct Slot {
        std::u16string name;
        std::shared_ptr<ListT> list;
    };

    // Saves the slot's list and lets go of it. A list whose save failed is kept for the next save;
    // one that someone else still holds is remembered so that opening its name again finds it.
    void Release(Slot& slot) {
        if (!slot.list) return;
        if (!SaveList(*slot.list)) {
            LogLine("the list %s could not be saved; it is kept for the next save",
                    WideToUtf8(ListFileOf(*slot.list)).c_str());
            // The shared pointer stored here keeps the list alive with its changes until a later
            // SaveAll succeeds or TakeBack returns it to a slot.
            unsaved_.emplace_back(slot.name, slot.list);
        } else if (slot.list.use_count() > 1 + (displayed_ == slot.list) + (playing_ == slot.list)) {
            held_.emplace_back(slot.name, slot.list);
        }
        // Without this the pointers would go on naming a list that no slot holds, and the list
        // would not be freed.
        if (displayed_ == slot.list) displayed_.reset();
        if (playing_ == slot.list) playing_.reset();
        slot.list.reset();
        slot.name.clear();
    }

    // The object still open for the name, taken out of the lists of unsaved and held objects.
    std::shared_ptr<ListT> TakeBack(std::u16string_view name) {
        // At most one unsaved object is taken, and its file still lacks its changes, so it is
        // preferred to a held one.
        for (auto it = unsaved_.begin(); it != unsaved_.end(); ++it) {
            if (it->first == name) {
                std::shared_ptr<ListT> list = std::move(it->second);
                unsaved_.erase(it);
                return list;
            }
        }
        std::shared_ptr<ListT> found;
        for (auto it = held_.begin(); it != held_.end();) {
            std::shared_ptr<ListT> list = it->second.lock();
            if (!list) {
                // The loop runs on after a match in order to clear out expired entries.
                it = held_.erase(it);
            } else if (!found && it->first == name) {
                found = std::move(list);
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }

    std::array<Slot, 2> slots_;
    std::shared_ptr<ListT> displayed_;
    std::shared_ptr<ListT> playing_;
    // Weak pointers, so remembering a list does not prolong its life.
    std::vector<std::pair<std::u16string, std::weak_ptr<ListT>>> held_;
    std::vector<std::pair<std::u16string, std::shared_ptr<ListT>>> unsaved_;
};

SlotPair<LocalList> gLocalSlots;
SlotPair<OnlineList> gOnlineSlots;

void ReadLocalList(LocalList& list, std::u16string_view name) {
    std::u16string folder;
    // The name is tested before it is joined to the folder: "..\a", for instance, is refused for
    // its backslash. On either failure the list stays as it was constructed.
    if (!IsPlainFileName(name) || !GetLocalFolder(folder)) return;
    ReadLocalListFile(list, folder + std::u16string(name));
    // Just read: nothing to write back until something changes.
    list.SetModified(false);
}

void ReadOnlineList(OnlineList& list, std::u16string_view id) {
    // Load takes no argument, so the id has to be in the list before it.
    list.SetId(id);
    list.Load();
}

void OpenLocal(std::u16string_view fileName, bool forDisplay) {
    ByteLockGuard guard(gLibraryLock);
    gLocalSlots.Open(fileName, forDisplay, &ReadLocalList);
}

// Kinds 2 and 3; gives false for other kinds.
bool OpenOnline(const ListRef& ref, bool forDisplay) {
    // Other kinds are turned away before the lock is taken and leave both pointers unchanged.
    if (ref.kind != LIST_KIND_ALBUM && ref.kind != LIST_KIND_PLAYLIST) return false;
    ByteLockGuard guard(gLibraryLock);
    std::shared_ptr<OnlineList> marked;
    if (ref.sub == LIST_SUB_FAVORITES) marked = SharedFavoriteList();
    if (ref.sub == LIST_SUB_BANNED) marked = SharedBannedList();
    if (marked) {
        // Only the pointer moves. The list shown or played before stays in its slot, so going back
        // to it needs no new read.
        if (forDisplay) gOnlineSlots.SetDisplayed(marked);
        else gOnlineSlots.SetPlaying(marked);
    } else {
        gOnlineSlots.Open(ref.data, forDisplay, &ReadOnlineList);
    }
    return true;
}

}  // namespace

bool IsPlainFileName(std::u16string_view name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    // The length of 3 is given because the set itself contains a NUL; a view built from the
    // literal alone would end there and leave NUL out of the search.
    return name.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}

void OpenLocalListFileForDisplay(std::u16string_view fileName) { OpenLocal(fileName, true); }
void OpenLocalListFileForPlaying(std::u16string_view fileName) { OpenLocal(fileName, false); }

void OpenLocalListForDisplay(const ListRef& ref) {
    if (ref.kind == LIST_KIND_LOCAL) OpenLocalListFileForDisplay(ref.data);
}

void OpenLocalListForPlaying(const ListRef& ref) {
    if (ref.kind == LIST_KIND_LOCAL) OpenLocalListFileForPlaying(ref.data);
}

std::shared_ptr<LocalList> GetDisplayedLocalList() {
    ByteLockGuard guard(gLibraryLock);
    return gLocalSlots.displayed();
}

std::shared_ptr<LocalList> GetPlayingLocalList() {
    ByteLockGuard guard(gLibraryLock);
    return gLocalSlots.playing();
}

void SetPlayingLocalList(std::shared_ptr<LocalList> list) {
    ByteLockGuard guard(gLibraryLock);
    gLocalSlots.SetPlaying(std::move(list));
}

bool SaveLocalLists() {
    ByteLockGuard guard(gLibraryLock);
    return gLocalSlots.SaveAll();
}

void CloseLocalLists() {
    ByteLockGuard guard(gLibraryLock);
    gLocalSlots.CloseAll();
}

void ForgetLocalListFile(std::u16string_view fileName) {
    ByteLockGuard guard(gLibraryLock);
    gLocalSlots.ForEachNamed(fileName, [](LocalList& list) {
        list.SetPath(u"");
        list.SetModified(false);
    });
}

// Goes through a slot whatever the ref's kind and sub are; OpenOnlineListForDisplay is the one
// that tells them apart.
void LoadOnlineListForDisplay(const ListRef& ref) {
    ByteLockGuard guard(gLibraryLock);
    gOnlineSlots.Open(ref.data, true, &ReadOnlineList);
}

void LoadOnlineListForPlaying(const ListRef& ref) {
    ByteLockGuard guard(gLibraryLock);
    gOnlineSlots.Open(ref.data, false, &ReadOnlineList);
}

void OpenOnlineListForDisplay(const ListRef& ref) {
    // OpenOnline has released the library lock when it returns, so taking it again here does not
    // nest.
    if (OpenOnline(ref, true)) return;
    ByteLockGuard guard(gLibraryLock);
    gOnlineSlots.SetDisplayed(nullptr);
}

void OpenOnlineListForPlaying(const ListRef& ref) { OpenOnline(ref, false); }

std::shared_ptr<OnlineList> GetDisplayedOnlineList() {
    ByteLockGuard guard(gLibraryLock);
    return gOnlineSlots.displayed();
}

std::shared_ptr<OnlineList> GetPlayingOnlineList() {
    ByteLockGuard guard(gLibraryLock);
    return gOnlineSlots.playing();
}

void SetPlayingOnlineList(std::shared_ptr<OnlineList> list) {
    ByteLockGuard guard(gLibraryLock);
    gOnlineSlots.SetPlaying(std::move(list));
}

bool SaveOnlineLists() {
    ByteLockGuard guard(gLibraryLock);
    return gOnlineSlots.SaveAll();
}

void CloseOnlineLists() {
    ByteLockGuard guard(gLibraryLock);
    gOnlineSlots.CloseAll();
}

// The aliasing constructor with an empty owner gives a pointer to the global list that is not
// null, has a use count of 0 and never deletes it.
std::shared_ptr<OnlineList> SharedFavoriteList() { return std::shared_ptr<OnlineList>(std::shared_ptr<void>(), &gFavoriteList); }
std::shared_ptr<OnlineList> SharedBannedList() { return std::shared_ptr<OnlineList>(std::shared_ptr<void>(), &gBannedList); }

void PlayLocalList(std::shared_ptr<LocalList> list, int index) {
    // The start call receives only an index, so the playing pointer has to name the list first.
    SetPlayingLocalList(std::move(list));
    PlaybackPlayLocalListAt(index);
}

void PlayOnlineList(std::shared_ptr<OnlineList> list, int index) {
    // Worked out before the move below, which leaves `list` null. A null list counts as a
    // playlist.
    const bool album = list && ServiceIdKindOf(list->GetId()) == IdKind::Album;
    SetPlayingOnlineList(std::move(list));
    if (album) PlaybackPlayAlbumAt(index);
    else PlaybackPlayPlaylistAt(index);
}
