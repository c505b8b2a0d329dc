#pragma once

#include <string_view>

#include "library/lists/OnlineList.h"

// The favourites ("favorite.playlist") and never-play-again ("banned.playlist") lists: process-wide,
// built before start-up and destroyed at exit, loaded at every windowed service start and reset at
// every windowed service stop.
extern OnlineList gFavoriteList;
extern OnlineList gBannedList;

// Sets the two lists' ids and loads both from the local folder. UI thread (service start).
void LoadFavoriteAndBannedLists();

// Whether the list holds a track with that id. Any thread (takes the list's lock).
bool IsFavourite(std::u16string_view trackId);
bool IsBanned(std::u16string_view trackId);
