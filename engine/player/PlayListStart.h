#pragma once

#include "library/collections/ListRef.h"
#include "library/lists/ItemList.h"

// Starting a list at an index: on the caller's thread (UI or a worker) these only select lists,
// set indexes and post the play-list command; every open happens on the player thread.

// The playing local list at the index (negative: its current item, else 0). The last played list
// becomes the local-list collection's focused entry when it was empty or the index is given.
void PlayLocalListAt(int index);
// The playing online list as an album or as a playlist.
void PlayAlbumAt(int index);
void PlayPlaylistAt(int index);
// The current radio from its queue position `index` (negative: where it stands); the player thread
// keeps the queue filled and plays its current track.
void PlayRadioAt(int index);
// Opens the list the reference names for playing and starts it at the index; a null reference
// empties the last played list.
void PlayListRef(const ListRef* ref, int index);

// The resume: the last played list at its saved track index, whose track starts at the saved
// position (nothing when no list played last). Every other start above plays its track from the
// beginning, and one that comes before the resume's track opened drops the saved position. The
// start-up's resume (UI thread) and a play with nothing playing (player thread).
void PlayLastPlayedList();

// Under the list's lock, a copy of the first focused item; false when there is none.
template <typename T>
bool GetCurrentListItem(const ItemList<T>& list, T& out) {
    ByteLockGuard guard(list.Lock());
    const int i = list.FirstFocusedIndex();
    if (i < 0) return false;
    out = list.GetAtUnlocked(i);
    return true;
}
