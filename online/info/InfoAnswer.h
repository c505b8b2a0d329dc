#pragma once

#include <json/json.h>

#include <array>
#include <string>
#include <vector>

#include "library/tracks/OnlineTrack.h"

// The number of track lists of an information page. An artist's page fills all six: 0 its
// featured tracks, then its works: 1 singles, 2 EPs, 3 albums, 4 appearances, 5 others. An
// album's page fills list 0 with its tracks; any other page (a track's) fills none.
inline constexpr int kInfoListCount = 6;

// What an information page shows.
struct InfoPage {
    OnlineTrack header;  // the object itself, read as a track (name, owner, album, artists)
    std::u16string intro;
    std::array<std::vector<OnlineTrack>, kInfoListCount> lists;
};

// Reads the service's information answer for an id of the given kind (ServiceIds.h) into `page`,
// which starts empty. Each array is read as ReadAnswerTracks reads it, with the positions
// numbered. False (the page left empty) when the answer is no object. Pure; any thread.
bool ReadInfoAnswer(const Json::Value& answer, int kind, InfoPage& page);
