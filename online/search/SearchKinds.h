#pragma once

#include <cstdint>

// The service's search: one query searched in six kinds, in the order of ServiceIdKind (track,
// artist, album, playlist, radio, person), each fetched page by page into a result list of its own.
inline constexpr int kSearchKindCount = 6;
// ResetSearch with this kind (or any above 5) resets every kind.
inline constexpr int kSearchAllKinds = kSearchKindCount;

// Results per page: the "offset" parameter of every request, and the most one page adds.
inline constexpr std::int32_t kSearchPageSize = 25;
// A first page waits this long after the last change of the query, so typing sends one request
// rather than one per key.
inline constexpr std::uint32_t kSearchFirstPageDelayMs = 500;
// A first page that failed is asked again for the same query only once this much time has passed
// since the failure: a view that asks again on every tick must not turn a dead service into a
// stream of requests.
inline constexpr std::uint64_t kSearchRetryPauseMs = 5000;
// The longest query kept, in UTF-16 units (the search boxes hold 64): a longer text is cut at a
// character boundary, so no caller can make a request address of any size.
inline constexpr std::size_t kMaxSearchQueryUnits = 256;

// The page states of a kind.
inline constexpr std::int32_t kSearchNothingFetched = -1;
inline constexpr std::int32_t kSearchEnded = 0;   // the last page was short: no more pages
inline constexpr std::int32_t kSearchFailed = 1;  // a later page failed: no more pages
// 25 or more: the last page was full and a further page can be asked for.

inline bool IsSearchKind(int kind) { return kind >= 0 && kind < kSearchKindCount; }
