#pragma once

#include "library/lists/ItemList.h"
#include "library/tracks/RecommendedTrack.h"

// The radio recommendations of the service ("radio/get_recommendation.json"), fetched once per
// program run by one idle worker, unique by track id, each with its recommendation text. Done once
// the fetch ended, well or not; the flag is never reset.
//
// Threads: requests from the UI thread. One lock guards the done flag and the worker's running
// flag; the worker fills the list under the list's own lock, and decides to end, sets done and
// clears its running flag in one locked section.

// The most recommendations kept (the service gives a few dozen).
inline constexpr int kMaxRecommendations = 1000;

// Starts the worker unless the fetch is done or runs; gives the done flag. Starts nothing while
// the services do not run; without a service address the fetch is done at once, with nothing
// sent and nothing logged.
bool StartRecommendations();
// The number of recommended tracks. Any thread.
int RecommendationCount();
// The worker runs, or its lock is held (the service stop waits). Any thread.
bool IsRecommendationFetchRunning();
// Waits for an ended worker's thread (the service stop).
void JoinRecommendationFetch();
// The recommendations, for the window that shows them (read under its lock).
ItemList<RecommendedTrack>& Recommendations();
// Tests: empties the list and clears the done flag (no worker may run).
void ResetRecommendationsForTesting();
