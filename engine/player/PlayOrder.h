#pragma once

#include <cstdint>

#include "library/lists/PlayableList.h"

class LocalList;
class OnlineList;

// Choosing what plays next in a list by the play order, with the list's own shuffle history.
// Player thread (they draw from its generator); tests call them on a list of their own.

// The next item: false when the list is empty, every item failed, in order at the last item, or
// in repeat one without a playable current item. With `user`, repeat one counts as in order.
bool AdvanceLocalList(LocalList& list, bool user);
bool AdvanceOnlineList(OnlineList& list, bool user);
// The previous item: in order and repeat one the one before (none before the first); repeat all
// wraps to the last.
bool StepBackLocalList(LocalList& list);
bool StepBackOnlineList(OnlineList& list);

// An index not in the history, from two 15-bit draws; each collision while the history holds more
// than half as many entries as the list has items drops the oldest entry. -1 for an empty list.
template <typename T>
int PickShuffleIndex(PlayableList<T>& list, int (*draw)());
int PickShuffleIndexLocal(LocalList& list, int (*draw)());

int CountFailedLocalTracks(const LocalList& list);
int CountFailedOnlineTracks(const OnlineList& list);
