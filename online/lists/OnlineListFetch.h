#pragma once

#include <cstdint>
#include <string_view>

#include "library/lists/OnlineList.h"

// The one fetch worker of the online lists: it asks the service for the album or playlist queued
// last ("playlist/get_element/<id>.json"), and the answer is saved as it came to cache folder + id
// (whole or not at all). Then the displayed and the playing online list of that id, when not
// loaded yet, load from the file, and the main window hears NOTIFY_ONLINE_LIST_LOADED. An answer
// with another "err_code", or none (no transfer, a cut body, an HTML page, an answer past the API
// caps), saves nothing and posts nothing; that id is not asked again for kOnlineListRetryPauseMs.
//
// Threads: queued from any thread (Load runs on the UI thread, the player thread and workers); the
// worker runs at idle priority while the services run. One lock guards the pending id, the failed
// ids and the worker's running flag; the worker decides to end and clears the flag in one locked
// section, so a list queued meanwhile always gets a worker. No lock is held during the request.

inline constexpr std::uint64_t kOnlineListRetryPauseMs = 30000;

// Makes the list's id the pending one (a later queue before the worker looks wins) and starts the
// worker unless it runs. Nothing for an id that is not of the service's form, for one whose fetch
// failed less than kOnlineListRetryPauseMs ago, or while the services do not run.
void QueueOnlineListFetch(OnlineList& list);
// The worker runs (the service stop and the player's online start wait for it). Any thread.
bool IsOnlineListFetchRunning();
// Waits for the worker to end (the service stop, once the services flag is clear). Not on the
// worker itself.
void JoinOnlineListFetch();
// The last fetch of this id failed and no other is pending or under way for it (the list views
// stop their spinner and say so). Any thread.
bool HasOnlineListFetchFailed(std::u16string_view id);
// Tests: forgets the failed ids (the worker must not run).
void ForgetOnlineListFetchFailures();
