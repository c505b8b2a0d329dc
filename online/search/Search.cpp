#include "online/search/Search.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/services/ServiceState.h"
#include "core/util/ByteLock.h"
#include "online/search/SearchPage.h"
#include "online/search/SearchQuery.h"
#include "online/service/ApiAccess.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace {

// The step of the worker's wait for the start tick.
constexpr std::uint32_t kStartWaitStepMs = 10;

struct KindState {
    std::u16string query;
    // The number of results received so far: the start of the next page.
    std::int32_t startOffset = 0;
    std::int32_t pageState = kSearchNothingFetched;
    // Counts the resets, so that a page fetched for an earlier query (or an earlier run of the
    // same one) is recognised and dropped.
    std::uint32_t generation = 0;
    // The first page failed at failedAt (the search clock); cleared by a reset.
    bool firstPageFailed = false;
    std::uint64_t failedAt = 0;
};

struct SearchState {
    ByteLock lock;
    std::array<KindState, kSearchKindCount> kinds;
    int currentKind = 0;
    // The worker sends no first request before this (search clock).
    std::uint64_t startTick = 0;
    bool running = false;
    std::function<std::uint64_t()> now;
    std::function<void(std::uint32_t)> wait;
    platform::Thread thread;
};

SearchState& State() {
    static SearchState state;
    return state;
}

// The clock and the wait, as set for tests or the defaults. Caller holds the lock.
std::uint64_t NowLocked(const SearchState& s) { return s.now ? s.now() : platform::NowMs(); }

// Caller holds the lock.
void ResetKindLocked(SearchState& s, int kind) {
    KindState& k = s.kinds[kind];
    k.startOffset = 0;
    k.pageState = kSearchNothingFetched;
    ++k.generation;
    k.firstPageFailed = false;
    SearchResultList& list = gSearchResults[kind];
    list.Clear();
    list.SetModified(true);
}

// Caller holds the lock.
bool FailedRecentlyLocked(const KindState& k, std::uint64_t now) {
    return k.firstPageFailed && now < k.failedAt + kSearchRetryPauseMs;
}

// Whether the worker has a page to fetch for the kind. Caller holds the lock.
bool WantsPageLocked(const KindState& k, std::uint64_t now) {
    if (k.query.empty()) return false;
    if (k.pageState > kSearchFailed) return true;
    return k.pageState == kSearchNothingFetched && !FailedRecentlyLocked(k, now);
}

// Records the answer to the kind's page; a page of a kind reset meanwhile is dropped. Caller holds
// the lock.
void TakePageLocked(SearchState& s, int kind, std::uint32_t generation, int code, const Json::Value& answer) {
    KindState& k = s.kinds[kind];
    if (k.generation != generation) return;
    SearchResultList& list = gSearchResults[kind];
    if (code != 0) {
        // The view then stops asking for pages; a first page may be asked again after the pause.
        if (k.pageState > kSearchFailed) {
            k.pageState = kSearchFailed;
        } else if (k.pageState == kSearchNothingFetched) {
            k.firstPageFailed = true;
            k.failedAt = NowLocked(s);
        }
        list.SetModified(true);
        return;
    }
    const std::int32_t total = ParseSearchPage(kind, answer, list);
    k.firstPageFailed = false;
    k.startOffset += total;
    k.pageState = total < kSearchPageSize ? kSearchEnded : total;
    list.SetModified(true);
}

void RunSearchWorker() {
    SearchState& s = State();
    // 1. The wait for the start tick, which a newer change of the query moves on.
    for (;;) {
        std::function<void(std::uint32_t)> wait;
        {
            ByteLockGuard guard(s.lock);
            if (!AreServicesRunning() || NowLocked(s) >= s.startTick) break;
            wait = s.wait;
        }
        if (wait) {
            wait(kStartWaitStepMs);
        } else {
            platform::SleepMs(kStartWaitStepMs);
        }
    }
    int served = -1;
    std::uint32_t servedGeneration = 0;
    for (;;) {
        // 2. What to serve: the current kind, when it is not the one just served or was reset since,
        // and has a page to fetch. Otherwise the end, decided and recorded under one lock.
        int kind = 0;
        std::u16string query;
        std::int32_t start = 0;
        std::uint32_t generation = 0;
        {
            ByteLockGuard guard(s.lock);
            kind = s.currentKind;
            const KindState& k = s.kinds[kind];
            const bool another = served < 0 || kind != served || k.generation != servedGeneration;
            if (!another || !AreServicesRunning() || !WantsPageLocked(k, NowLocked(s))) {
                s.running = false;
                return;
            }
            query = k.query;
            start = k.startOffset;
            generation = k.generation;
        }
        served = kind;
        servedGeneration = generation;
        // 3. The page, without the lock.
        const std::string url = BuildSearchUrl(kind, query, start);
        Json::Value answer;
        const int code = url.empty() ? API_NO_ANSWER : ApiGetCached(url, answer);
        ByteLockGuard guard(s.lock);
        TakePageLocked(s, kind, generation, code, answer);
    }
}

// Caller holds the lock.
void StartSearchLocked(SearchState& s, int kind) {
    KindState& k = s.kinds[kind];
    const std::uint64_t now = NowLocked(s);
    s.startTick = k.startOffset <= 0 ? now + kSearchFirstPageDelayMs : now;
    s.currentKind = kind;
    if (s.running || !AreServicesRunning() || !WantsPageLocked(k, now)) return;
    // A worker that has decided to end may still be returning: it touches nothing any more.
    s.thread.Join();
    s.running = s.thread.Start(RunSearchWorker, platform::ThreadPriority::Idle);
}

// Caller holds the lock.
void SearchKindLocked(SearchState& s, int kind, const std::u16string& text) {
    KindState& k = s.kinds[kind];
    const bool changed = text != k.query;
    if (changed) {
        ResetKindLocked(s, kind);
        k.query = text;
    }
    const std::uint64_t now = NowLocked(s);
    const bool retry =
        k.firstPageFailed && k.pageState == kSearchNothingFetched && !FailedRecentlyLocked(k, now);
    if ((kind != s.currentKind || changed || retry) && AreServicesRunning()) StartSearchLocked(s, kind);
}

}  // namespace

void SetSearchQuery(int kind, const char16_t* text) {
    if (!text || !IsSearchKind(kind)) return;
    const std::u16string trimmed = TrimSearchText(text);
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    for (int other = 0; other < kSearchKindCount; ++other) {
        if (other == kind || s.kinds[other].query == trimmed) continue;
        ResetKindLocked(s, other);
        s.kinds[other].query = trimmed;
    }
    SearchKindLocked(s, kind, trimmed);
}

void SearchKind(int kind, const char16_t* text) {
    if (!text || !IsSearchKind(kind)) return;
    const std::u16string trimmed = TrimSearchText(text);
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    SearchKindLocked(s, kind, trimmed);
}

void StartSearch(int kind) {
    if (!IsSearchKind(kind)) return;
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    StartSearchLocked(s, kind);
}

void RequestNextSearchPage(int kind) { StartSearch(kind); }

void ResetSearch(int kind) {
    if (kind < 0) return;
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    for (int k = 0; k < kSearchKindCount; ++k) {
        if (kind >= kSearchKindCount || k == kind) ResetKindLocked(s, k);
    }
}

bool SearchHasMore(int kind) {
    if (!IsSearchKind(kind)) return false;
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    return s.kinds[kind].pageState > kSearchFailed;
}

bool IsSearchRunning() {
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinSearchWorker() {
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    if (!s.running) s.thread.Join();
}

SearchKindState GetSearchKindState(int kind) {
    SearchKindState out;
    if (!IsSearchKind(kind)) return out;
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    const KindState& k = s.kinds[kind];
    out.query = k.query;
    out.startOffset = k.startOffset;
    out.pageState = k.pageState;
    return out;
}

int GetCurrentSearchKind() {
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    return s.currentKind;
}

void SetSearchClockForTesting(std::function<std::uint64_t()> now, std::function<void(std::uint32_t)> wait) {
    SearchState& s = State();
    ByteLockGuard guard(s.lock);
    s.now = std::move(now);
    s.wait = std::move(wait);
}
