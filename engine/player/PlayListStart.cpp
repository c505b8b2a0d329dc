#include "engine/player/PlayListStart.h"

#include "core/services/AppMessages.h"
#include "engine/player/ControllerState.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"

namespace {

// Clears the list-starting flag when the start is over (also on early returns).
struct StartingScope {
    StartingScope() { Controller().listStarting.store(true); }
    ~StartingScope() { Controller().listStarting.store(false); }
};

void SetLastPlayed(const ListRef& ref) {
    ControllerState& c = Controller();
    ByteLockGuard guard(c.lastListLock);
    c.lastPlayed = ref;
}

bool LastPlayedIsEmpty() {
    ControllerState& c = Controller();
    ByteLockGuard guard(c.lastListLock);
    return (c.lastPlayed.kind & 0x80) != 0;
}

// The collection's focused entry, or an empty ref.
ListRef FocusedEntry(const ListCollection& collection) {
    ListRef ref;
    if (!GetCurrentListItem(collection, ref)) ref = ListRef();
    return ref;
}

template <typename ListPtr>
void StartList(const ListPtr& list, const ListPtr& displayed, ListCollection& collection, int& index,
               std::int32_t command) {
    ControllerState& c = Controller();
    c.startedList.store(list.get());
    if (!list) return;
    if (list == displayed) {
        collection.SetFocusIndex(collection.FirstSelectedIndex());
        NotifyMainWindow(NOTIFY_LIST_CHANGED, 0);
    }
    if (index < 0) {
        index = list->GetFocusIndex();
        if (index < 0) index = 0;
    }
    list->SetFocusIndex(index);
    c.savedTrack.store(index);
    PostPlayerCommand({command, 0, 0});
}

void PlayOnlineListAt(int index, ListCollection& collection) {
    StartingScope starting;
    ClearNowPlayingAndNotify();
    StartList(GetPlayingOnlineList(), GetDisplayedOnlineList(), collection, index, PLAYER_CMD_PLAY_ONLINE);
    if (LastPlayedIsEmpty() || index >= 0) SetLastPlayed(FocusedEntry(collection));
}

}  // namespace

void PlayLocalListAt(int index) {
    StartingScope starting;
    ClearNowPlayingAndNotify();
    StartList(GetPlayingLocalList(), GetDisplayedLocalList(), gLocalLists, index, PLAYER_CMD_PLAY_LOCAL);
    if (LastPlayedIsEmpty() || index >= 0) SetLastPlayed(FocusedEntry(gLocalLists));
}

void PlayAlbumAt(int index) { PlayOnlineListAt(index, gAlbums); }
void PlayPlaylistAt(int index) { PlayOnlineListAt(index, gPlaylists); }

void PlayRadioAt(int index) {
    ControllerState& c = Controller();
    c.savedTrack.store(-1);
    StartingScope starting;
    ClearNowPlayingAndNotify();
    c.startedList.store(nullptr);
    if (RadioSlot* radio = GetCurrentRadio()) {
        radio->SetIndex(index < 0 ? radio->Index() : index);
    }
    NotifyMainWindow(NOTIFY_LIST_CHANGED, 0);
    PostPlayerCommand({PLAYER_CMD_PLAY_RADIO, 0, 0});
}

void PlayLastPlayedList() {
    const ListRef last = GetLastPlayedList();
    if (last.kind == LIST_KIND_NONE || last.data.empty()) return;
    PlayListRef(&last, Controller().savedTrack.load());
}

void PlayListRef(const ListRef* ref, int index) {
    if (!ref) {
        SetLastPlayed(ListRef());
        return;
    }
    const ListRef copy = *ref;
    SetLastPlayed(copy);
    StartingScope starting;
    switch (copy.kind) {
        case LIST_KIND_ARTIST_RADIO:
        case LIST_KIND_FEATURED_RADIO:
        case LIST_KIND_ELEMENT_RADIO:
            OpenRadio(copy);
            // Played from its start: a fresh queue and pool.
            if (RadioSlot* radio = GetCurrentRadio()) radio->ClearQueue();
            PlayRadioAt(index);
            break;
        case LIST_KIND_ALBUM:
            OpenOnlineListForPlaying(copy);
            PlayAlbumAt(index);
            break;
        case LIST_KIND_PLAYLIST:
            OpenOnlineListForPlaying(copy);
            PlayPlaylistAt(index);
            break;
        case LIST_KIND_LOCAL:
            OpenLocalListForPlaying(copy);
            PlayLocalListAt(index);
            break;
        default:
            break;
    }
}
