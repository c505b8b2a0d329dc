#pragma once

#include <json/json.h>

#include <cstddef>
#include <vector>

#include "library/tracks/OnlineTrack.h"

// The most tracks one array of a service answer gives (top hits, an album's tracks, an artist's
// works of one kind: the service's longest are a few hundred), so that a broken answer cannot
// grow a list without end.
inline constexpr std::size_t kMaxAnswerTracks = 1000;

// Reads the array's elements as OnlineTracks, in order. An element that is no object, or whose
// "id" is not of the service's form, is left out: it could never be played, named or asked for.
// At most kMaxAnswerTracks are kept; anything but an array gives none. With `numberPositions`, a
// track whose "track_index" is missing or 0 gets its position in the array plus one, and one whose
// "track_total" is missing or 0 the array's length (both saturated to 16 bits). Pure; any thread.
std::vector<OnlineTrack> ReadAnswerTracks(const Json::Value& array, bool numberPositions);
