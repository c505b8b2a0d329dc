#pragma once

#include <array>

#include "library/lists/PlayableList.h"
#include "library/tracks/OnlineTrack.h"
#include "online/search/SearchKinds.h"

// One result list per search kind. Tracks, albums, playlists and radios are whole track records
// (an album's own id and name in `track`); artists and users are only an id-name pair in `track`.
// The search worker appends under the search lock and then the list's own lock; the result views
// read under the list's lock on the UI thread and clear its modified mark, which the search sets
// at every change they should follow (new results, a reset, the end or failure of the paging).
using SearchResultList = PlayableList<OnlineTrack>;
extern std::array<SearchResultList, kSearchKindCount> gSearchResults;
