#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/util/ByteLock.h"
#include "library/lists/OnlineList.h"
#include "platform/Thread.h"

// The track-name cache: titles of service tracks fetched by id, so that lists which only know a
// track's id can show its title. The cache is an OnlineList kept in system folder + "TRACK.INFO"
// (the online list file format), loaded on first use and dropped from memory when the fetch thread
// ends. Beside it: the queue of ids to fetch, the ids whose answer had no title (not asked again for
// kNoNameHoldMs after that answer), and the idle-priority fetch thread.
//
// Threads: RequestTrackInfo runs on the UI thread (the online track view paints); the fetch thread
// fetches. One ByteLock guards the queue, the no-name ids and the thread state; the cache list has
// its own container lock, always taken after that one. No lock is held during a request.
class TrackNameCache {
public:
    static constexpr std::uint64_t kNoNameHoldMs = 60000;
    static constexpr std::uint32_t kPauseMs = 100;
    // The cache keeps at most this many tracks besides the favourites and never-play-again tracks.
    static constexpr int kKeptTracks = 500;

    // Starts the fetch thread's body; false when no thread could be started.
    using ThreadStarter = std::function<bool(std::function<void()> body)>;

    TrackNameCache();
    ~TrackNameCache();
    TrackNameCache(const TrackNameCache&) = delete;
    TrackNameCache& operator=(const TrackNameCache&) = delete;

    // Tests: who starts the fetch thread's body (the test then runs it when it wants) and what
    // happens between two fetches (default: a 100 ms sleep). Empty functions restore the defaults.
    void SetThreadForTesting(ThreadStarter starter, std::function<void()> pause);

    // Fills a track that has only an id from the cache (true), or queues its id for the fetch thread
    // (false). An id whose answer had no title is not queued again for kNoNameHoldMs; an id already
    // queued is not queued twice. UI thread.
    bool RequestTrackInfo(OnlineTrack& track);
    // The fetch thread runs (the service stop waits for it). Any thread.
    bool IsFetchRunning() const;

    // The cache's own steps. FindTrackInfo copies the descriptive fields of the cached track with
    // the same id (never the item flags or stream state); false when absent. StoreTrackInfo adds the
    // track's descriptive fields unless the id is cached and writes the cache when it changed; true
    // when a track was added. Any thread; not with the cache's lock held.
    bool FindTrackInfo(OnlineTrack& track);
    bool StoreTrackInfo(const OnlineTrack& track);
    void LoadTrackInfoCache();
    // When the cache holds more than favourites + never-play-again + kKeptTracks tracks, keeps only
    // the favourites and never-play-again ones; writes the cache when it changed; then drops it
    // from memory.
    void TrimTrackInfoCache();

    // The fetch thread's body: fetch each queued id in turn (with a pause after each) while ids are
    // queued and the services run, then trim the cache and end.
    void RunFetchThread();

    OnlineList& Cache() { return cache_; }
    int QueuedCount() const;
    // Tests: empties the queue, the no-name ids and the cache (the thread must not run).
    void ResetForTesting();

private:
    // Caller holds lock_.
    void StartThreadLocked();
    bool IsNoNameLocked(std::u16string_view id);
    void AddNoNameIdLocked(std::u16string_view id);

    mutable ByteLock lock_;
    OnlineList cache_;
    std::atomic<bool> cacheLoaded_{false};
    std::deque<std::u16string> queue_;
    std::vector<std::pair<std::u16string, std::uint64_t>> noName_;  // id, NowMs until which it is held
    bool running_ = false;
    platform::Thread thread_;
    ThreadStarter starter_;
    std::function<void()> pause_;
};

// The process-wide cache.
extern TrackNameCache gTrackNameCache;

// gTrackNameCache.RequestTrackInfo and IsFetchRunning.
bool RequestTrackInfo(OnlineTrack& track);
bool IsTrackNameFetchRunning();
