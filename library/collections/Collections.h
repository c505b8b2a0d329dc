#pragma once

#include "library/collections/ListCollection.h"

// The library's lists of lists: one row of tabs and seven collections by kind. Built before
// start-up and destroyed at exit; used by the UI and player threads and read by workers, each
// under its own lock.
extern ListCollection gTabs;            // one entry per category tab (TAB.DAT: selection, focus)
extern ListCollection gAlbums;          // kind 2 (ALBUM.DAT)
extern ListCollection gArtistRadios;    // kind 1 (ARTIST.DAT)
extern ListCollection gElementRadios;   // kind 6 (ELEMENT.DAT)
extern ListCollection gKoddrelLists;    // kind 11 (KODDREL.DAT)
extern ListCollection gLocalLists;      // kind 7 (LOCAL.DAT)
extern ListCollection gPlaylists;       // kind 3 (PLAYLIST.DAT)
extern ListCollection gFeaturedRadios;  // kind 4 (RADIO.DAT)

// The collection that holds the ref, or null. A ref of kind 255 gets its kind first (stored
// into it): by the service id kind of its data (artist 1, album 2, playlist 3, radio 4), else 7
// for a ".locallist" file name, else 6. Kinds 1, 2, 3, 4, 6, 7 and 11 have a collection; the
// collection is given only when it holds an entry equal to the ref. Any thread.
ListCollection* FindListCollection(ListRef& ref);

// Steps 1 to 3 of BuildDefaultLists: the tabs, the built-in local list and the built-in playlists
// with their separators, each collection emptied first. UI thread.
void AddBuiltInEntries();

// The file of the built-in local list ("默认") in the local folder.
inline constexpr char16_t kDefaultLocalListFileName[] = u"audition.locallist";

// The windowed service start: the built-in entries, the stores of the local folder, the favourites
// and never-play-again lists, and a first selection in the local lists and playlists. Running it
// again (after a restart) gives each built-in entry once. UI thread.
void BuildDefaultLists();

// The windowed service stop, after the saves and once the workers ended: empties the eight
// collections, closes the open local and online lists and the radios, resets the favourites and
// never-play-again lists. UI thread.
void ClearLibrary();
