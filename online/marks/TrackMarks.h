#pragma once

#include <string_view>

// The favourite and never-play-again marks of tracks: a track is marked when gFavoriteList or
// gBannedList (library/lists/MarkedLists.h, which also answers IsFavourite and IsBanned) holds a
// track with its id. A mark puts a track that holds only the id at the front of its list; the
// two marks exclude each other. Every change marks the list modified (it is saved with the
// library, at the service stop) and looks the now-playing marks up again.
//
// Threads: the UI thread (the player windows' buttons, the lists' menus); each list is changed
// under its own lock, never both at once, and never with the now-playing record's lock held.

// Only for an id with a kind prefix ("tr..."): bans it unless it is banned already, and removes
// it from the favourites.
void AddBanned(std::u16string_view trackId);
// Removes every track with the id from the never-play-again list.
void RemoveBanned(std::u16string_view trackId);
// For any id that is not empty (a favourite needs no kind): makes it a favourite unless it is one
// already, and lifts its never-play-again mark.
void AddFavourite(std::u16string_view trackId);
// Removes every track with the id from the favourites.
void RemoveFavourite(std::u16string_view trackId);

// The player windows' buttons. Nothing when no online track plays. The ban toggles the playing
// track's mark; a radio that plays then moves on to its next track (a list does not). Both post
// NOTIFY_LIST_CHANGED to the main window.
void ToggleBanCurrentTrack();
void ToggleFavouriteCurrentTrack();
