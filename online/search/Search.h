#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "online/search/SearchKinds.h"
#include "online/search/SearchResults.h"

// The service's search. One query text is searched in six kinds, one kind at a time and page by
// page, into gSearchResults. Only the kind on show is fetched; the others keep the query and start
// when they are shown. One idle-priority worker fetches the pages; a first page waits
// kSearchFirstPageDelayMs after the last change of the query, a further page goes at once.
//
// Threads: the operations below run on the UI thread, the accessors on any. One lock guards the
// six kinds' queries, start offsets and page states, the current kind, the start tick and the
// worker's running flag; the worker appends to a result list under it (the list's own lock is
// always taken after it) and holds it during no request. The worker decides to end and clears its
// flag in one locked section, so a search started meanwhile always gets a worker.

// Every other kind whose query differs from the trimmed text is reset and takes it; then the given
// kind goes through SearchKind. Nothing for a null text or a kind outside 0..5.
void SetSearchQuery(int kind, const char16_t* text);
// Trims the text; when it differs from the kind's query, resets the kind and stores it. When the
// kind is not the current kind, its query changed, or its first page failed and the retry pause has
// passed since, and the services run: StartSearch. Nothing for a null text or a kind outside 0..5.
void SearchKind(int kind, const char16_t* text);
// Makes the kind the current one and sets the start tick: now + kSearchFirstPageDelayMs for a first
// page (start offset 0), now for a further one. Starts the worker unless it runs, the services do
// not run, or the kind has nothing to fetch: an empty query, a paging that ended or failed, or a
// first page that failed less than kSearchRetryPauseMs ago.
void StartSearch(int kind);
// The next page of the kind (StartSearch; with results already there it goes at once). A request
// while the worker serves the same kind and query is not remembered: the view asks again.
void RequestNextSearchPage(int kind);
// Start offset 0, nothing fetched, the result list emptied and marked modified; a page the worker
// fetches meanwhile for the kind is dropped. A kind above 5 (kSearchAllKinds) resets all six.
void ResetSearch(int kind);

// Whether a further page can be asked for: the kind's last page was full. Any thread.
bool SearchHasMore(int kind);
// Whether the worker runs (the result views show their spinner; the service stop waits for it).
// Any thread.
bool IsSearchRunning();
// Waits for a worker that has decided to end (the service stop, after IsSearchRunning turned
// false). Not on the worker itself.
void JoinSearchWorker();

// A copy of one kind's state (an empty one for a kind outside 0..5). Any thread.
struct SearchKindState {
    std::u16string query;
    std::int32_t startOffset = 0;
    std::int32_t pageState = kSearchNothingFetched;
};
SearchKindState GetSearchKindState(int kind);
// The kind the worker serves next. Any thread.
int GetCurrentSearchKind();

// Tests: the clock of the start tick and the retry pause (default platform::NowMs) and the wait
// between two looks at the start tick (default platform::SleepMs, called with 10). Both are called
// on the worker, the clock also on the UI thread; neither may call into the search. Empty
// functions restore the defaults. Only while no worker runs.
void SetSearchClockForTesting(std::function<std::uint64_t()> now, std::function<void(std::uint32_t)> wait);
