/*
 * Turns a request to play a list, a radio or the last played list into one command for the player
 * thread. A list reference is first opened as the playing list, then the matching start function
 * clears the now-playing record, settles the index and posts the command. The controller state
 * carries the rest: the list started, the saved track and the last played list. Starts from the
 * beginning and resumes share this path and differ in the flag posted with the command.
 */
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
    // Scopes do not count when nested: the inner one lowers the flag for both. StartListRef
    // therefore has the inner start as the last step of each case.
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
    // Bit 0x80 in the kind means that no list is remembered.
    return (c.lastPlayed.kind & 0x80) != 0;
}

// The collection's focused entry, or an empty ref.
ListRef FocusedEntry(const ListCollection& collection) {
    ListRef ref;
    if (!GetCurrentListItem(collection, ref)) ref = ListRef();
    return ref;
}

// Without a playing list this posts nothing and leaves the index as given. Otherwise the index,
// passed by reference, comes back as the entry really started, which the callers test afterwards.
template <typename ListPtr>
void StartList(const ListPtr& list, const ListPtr& displayed, ListCollection& collection, int& index,
               std::int32_t command, std::uint8_t flag) {
    ControllerState& c = Controller();
    c.startedList.store(list.get());
    if (!list) return;
    if (list == displayed) {
        collection.SetFocusIndex(collection.FirstSelectedIndex());
        NotifyMainWindow(NOTIFY_LIST_CHANGED, 0);
    }
    // A negative index means the list's own focus, or the first entry if it has none: -1 with
    // focus 7 starts 7, with focus -1 it starts 0.
    if (index < 0) {
        index = list->GetFocusIndex();
        if (index < 0) index = 0;
    }
    list->SetFocusIndex(index);
    c.savedTrack.store(index);
    // Posted last, because the player thread may act on it at once and needs the focus and saved
    // track in place.
    PostPlayerCommand({command, flag, 0});
}

void StartOnlineListAt(int index, ListCollection& collection, std::uint8_t flag) {
    StartingScope starting;
    ClearNowPlayingAndNotify();
    StartList(GetPlayingOnlineList(), GetDisplayedOnlineList(), collection, index, PLAYER_CMD_PLAY_ONLINE,
              flag);
    // The index is negative here only if it came in so and there was no list to start; a
    // remembered list is then kept.
    if (LastPlayedIsEmpty() || index >= 0) SetLastPlayed(FocusedEntry(collection));
}

void StartLocalListAt(int index, std::uint8_t flag) {
    StartingScope starting;
    ClearNowPlayingAndNotify();
    StartList(GetPlayingLocalList(), GetDisplayedLocalList(), gLocalLists, index, PLAYER_CMD_PLAY_LOCAL,
              flag);
    if (LastPlayedIsEmpty() || index >= 0) SetLastPlayed(FocusedEntry(gLocalLists));
}

void StartRadioAt(int index, std::uint8_t flag) {
    ControllerState& c = Controller();
    // A radio saves no track number, so a later resume passes -1 and the slot keeps its own index.
    c.savedTrack.store(-1);
    StartingScope starting;
    ClearNowPlayingAndNotify();
    c.startedList.store(nullptr);
    if (RadioSlot* radio = GetCurrentRadio()) {
        radio->SetIndex(index < 0 ? radio->Index() : index);
    }
    NotifyMainWindow(NOTIFY_LIST_CHANGED, 0);
    PostPlayerCommand({PLAYER_CMD_PLAY_RADIO, flag, 0});
}

// PlayListRef; `flag` goes with the play-list command it posts.
void StartListRef(const ListRef* ref, int index, std::uint8_t flag) {
    // A null reference only forgets the last played list; nothing is started or stopped.
    if (!ref) {
        SetLastPlayed(ListRef());
        return;
    }
    // Working from a copy keeps the start independent of the caller's object while lists are
    // opened and the last played one is replaced.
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
            StartRadioAt(index, flag);
            break;
        case LIST_KIND_ALBUM:
            OpenOnlineListForPlaying(copy);
            StartOnlineListAt(index, gAlbums, flag);
            break;
        case LIST_KIND_PLAYLIST:
            OpenOnlineListForPlaying(copy);
            StartOnlineListAt(index, gPlaylists, flag);
            break;
        case LIST_KIND_LOCAL:
            OpenLocalListForPlaying(copy);
            StartLocalListAt(index, flag);
            break;
        default:
            break;
    }
}

}  // namespace

void PlayLocalListAt(int index) { StartLocalListAt(index, 0); }
void PlayAlbumAt(int index) { StartOnlineListAt(index, gAlbums, 0); }
void PlayPlaylistAt(int index) { StartOnlineListAt(index, gPlaylists, 0); }
void PlayRadioAt(int index) { StartRadioAt(index, 0); }
void PlayListRef(const ListRef* ref, int index) { StartListRef(ref, index, 0); }

void PlayLastPlayedList() {
    const ListRef last = GetLastPlayedList();
    if (last.kind == LIST_KIND_NONE || last.data.empty()) return;
    // The saved track is read before the start begins, so the -1 that a radio start stores cannot
    // affect the index passed here.
    StartListRef(&last, Controller().savedTrack.load(), kPlayFlagResume);
}
