#pragma once

#include "library/lists/PlayableList.h"
#include "library/tracks/OnlineTrack.h"

// The service's top hits of each kind (tracks, artists, albums, playlists, radios, persons; the
// kinds of ServiceIds.h), fetched once per service run and kind by one idle worker
// ("<segment>/get_top_hits.json"). A kind is done once its fetch ended, well or not: a failed
// fetch is not repeated before the next service start. The kind's list is marked modified when
// its fetch ends, which the windows read as "updated" (and clear).
//
// Threads: requests from the UI thread. One lock guards the done flags and the worker's running
// flag; the worker fills a kind's list under that list's own lock, and decides to end, marks the
// kind done and clears its running flag in one locked section. Only one worker runs at a time.

// Starts the worker for the kind unless the kind is done or a worker runs (a request for a second
// kind meanwhile is refused; the window asks again). Gives the kind's done flag; false for a kind
// outside 0..5. Starts nothing while the services do not run; without a service address the kind
// is done at once (its empty list marked modified), with nothing sent and nothing logged.
bool StartTopHits(int kind);
// Empties the six lists (without marking them modified) and clears the done flags. At every
// service start, while no worker runs.
void ResetTopHits();
// The worker runs, or its lock is held (the service stop waits). Any thread.
bool IsTopHitsRunning();
// Waits for an ended worker's thread (the service stop, after IsTopHitsRunning turned false).
void JoinTopHits();
// The kind's fetch has ended; false outside 0..5. Any thread.
bool IsTopHitsDone(int kind);
// The kind's list (null outside 0..5): the windows read it under its lock and clear its modified
// flag once they have taken the news.
PlayableList<OnlineTrack>* GetTopHitsList(int kind);
