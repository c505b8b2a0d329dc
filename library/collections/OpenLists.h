#pragma once

#include <memory>
#include <string_view>

#include "library/collections/ListRef.h"
#include "library/lists/LocalList.h"
#include "library/lists/OnlineList.h"

// The open lists: two local list slots and two online list slots, so that one list may be shown
// while another plays. Each slot holds one list object and the name (local: the file name in the
// local folder) or id (online) it was opened with; the displayed and the playing pointer each
// name one of them or nothing, and a list that is both shown and played is one object. The online
// pointers may also name gFavoriteList or gBannedList.
//
// One library lock guards the slots and the pointers: every function here takes it, so the UI
// thread and the player thread may open lists at the same time. It is taken before any list lock
// and never while one is held (the collections' selection hooks, which open lists, run without
// their lock); nothing holding it selects in a collection.
//
// The pointers are shared: whoever fills or shows a list (a list-filling worker, the online list
// fetch, a view) keeps its copy, and the list stays alive and pinned to it. When a slot is
// reused, its list is saved first and the slot takes a fresh object; a list still held elsewhere is
// saved again when its last holder lets go, and opening the same name again while it is still held
// brings that very object back, so that no list file is ever open in two objects. A list whose save
// failed is kept for the next save.

// Local lists. The file-name forms open local folder + name; the ref forms do the same for a kind-7
// ref's data and nothing for other kinds. A name that is not a plain file name opens an empty list
// that is never written. UI or player thread.
void OpenLocalListFileForDisplay(std::u16string_view fileName);
void OpenLocalListFileForPlaying(std::u16string_view fileName);
void OpenLocalListForDisplay(const ListRef& ref);
void OpenLocalListForPlaying(const ListRef& ref);
std::shared_ptr<LocalList> GetDisplayedLocalList();
std::shared_ptr<LocalList> GetPlayingLocalList();
void SetPlayingLocalList(std::shared_ptr<LocalList> list);
// SaveIfModified on both slots (and on lists whose earlier save failed). True when all saved.
bool SaveLocalLists();
// Saves and lets go of both slots, forgets their names, nulls both pointers.
void CloseLocalLists();

// Online lists. Kinds 2 and 3 only: sub 8 shows (or plays) gFavoriteList, sub 9 gBannedList,
// anything else goes through a slot by the ref's data (the id, or a built-in list's file name).
// OpenOnlineListForDisplay with another kind sets the displayed list to null; OpenOnlineListForPlaying
// with another kind leaves the playing list.
void LoadOnlineListForDisplay(const ListRef& ref);
void LoadOnlineListForPlaying(const ListRef& ref);
void OpenOnlineListForDisplay(const ListRef& ref);
void OpenOnlineListForPlaying(const ListRef& ref);
std::shared_ptr<OnlineList> GetDisplayedOnlineList();
std::shared_ptr<OnlineList> GetPlayingOnlineList();
void SetPlayingOnlineList(std::shared_ptr<OnlineList> list);
bool SaveOnlineLists();
void CloseOnlineLists();

// Shared pointers to the process-wide marked lists (they own nothing).
std::shared_ptr<OnlineList> SharedFavoriteList();
std::shared_ptr<OnlineList> SharedBannedList();

// Makes the list the playing one, then starts it at the index: a local list through the player's
// local-list start; an online list as an album when its id is an album id, else as a playlist.
void PlayLocalList(std::shared_ptr<LocalList> list, int index);
void PlayOnlineList(std::shared_ptr<OnlineList> list, int index);

// A name that may be joined to a folder: not empty, no "/", "\" or NUL, not "." or "..".
bool IsPlainFileName(std::u16string_view name);

// A local list file is being deleted: an open list of that file name keeps its entries but forgets
// its path and its modified mark, so that nothing writes the file again, and no slot answers to
// the name any more.
void ForgetLocalListFile(std::u16string_view fileName);
