#pragma once

#include <json/json.h>

#include <cstdint>

#include "online/search/SearchResults.h"

// Appends the results of one answered page to the kind's list, in order and without a check for
// duplicates: each element of the answer's "result" array that is an object whose "id" is of the
// service's form and of the kind searched (an album search gives "al..." ids), at most
// kSearchPageSize of them. Tracks, albums, playlists and radios are read as track records, artists
// and users as an id-name pair. A null answer or one without a "result" array adds nothing.
//
// Gives the page's count: its "total", clamped to [0, results appended], or the number appended
// when "total" is missing or unreadable. A negative or huge "total" can then neither move the start
// of the next page away from what was received nor promise pages that never come, and a page whose
// results were all refused ends the paging instead of asking for page after page.
//
// Pure apart from the list (taken under its own lock); any thread.
std::int32_t ParseSearchPage(int kind, const Json::Value& answer, SearchResultList& list);
