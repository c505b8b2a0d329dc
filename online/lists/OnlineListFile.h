#pragma once

#include <json/json.h>

#include <string_view>

#include "library/lists/OnlineList.h"

// The online list file: one JSON object, UTF-8, written compactly.
//   "id", "name", "status"  the list's own IdName
//   "owner"                 {"id", "name", "status"}
//   "artist"                [{"id", "name", "status"}, ...]  unique by id, the first wins
//   "label"                 ["text", ...]                    unique by exact text
//   "tracks"                [OnlineTrack objects]            in order
//   "focus"                 the focused index (absent in the service's answer)
// Albums and playlists are the service's answer saved as it came (CACHE/<id>); the audition,
// favourites and never-play-again lists are the user's (LOCAL/<name>.playlist); the track-name
// cache is one too (SYSTEM/TRACK.INFO). Other keys, "err_code" among them, are ignored.

// The most tracks a list takes from a file (the service's largest lists are a few thousand), and the
// most artists and labels.
inline constexpr int kMaxOnlineListTracks = 20000;
inline constexpr std::size_t kMaxOnlineListArtists = 256;
inline constexpr std::size_t kMaxOnlineListLabels = 256;

// Replaces the list's content with the document's: the descriptive fields (a list that has an id
// already keeps it), the tracks (a
// "track_index" missing or 0 becomes the position + 1, a "track_total" missing or 0 the number of
// tracks) and the focus. Takes the list's lock. False when the document is no object; `complete`
// is false when tracks were left out past kMaxOnlineListTracks.
bool FillOnlineListFromJson(OnlineList& list, const Json::Value& document, bool* complete = nullptr);

// The document of the list, with "focus" the list's focus index. Takes the list's lock.
Json::Value OnlineListToJson(const OnlineList& list);

// OnlineList::ReadCacheFile: clears the loaded flag, remembers the path as the list's file, reads
// and fills; loaded (and not modified) when the file parsed. A file of the user's (anywhere but
// the cache folder) that is there but damaged or cut at the cap is set aside as <name>.damaged
// before anything can write over it. Gives the loaded flag. Any thread.
bool ReadOnlineListFile(OnlineList& list, std::u16string_view path);

// OnlineList::WriteCacheFile: writes the document whole or not at all (the old file then stays).
// Any thread; not with the list's lock held.
bool WriteOnlineListFile(OnlineList& list, std::u16string_view path);
