/*
 * Gives list rows their titles from a cache and fetches the missing ones in the background. A
 * request first rules out ids on hold or already queued, then looks in the cache, and only then
 * queues the id and starts the thread. The thread takes ids from the front, stores each answer or
 * puts the id on hold, and tells the main window when a track was added. When the queue is empty
 * or the services stop, it trims and unloads the cache, so the next lookup reads the file again.
 */
#include "library/stores/TrackNameCache.h"

#include <algorithm>
#include <unordered_set>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "library/lists/MarkedLists.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

TrackNameCache gTrackNameCache;

namespace {

// The descriptive fields of a track (what the cache keeps and gives back).
void CopyDescription(const OnlineTrack& from, OnlineTrack& to) {
    // The inner track carries the id as well as the name, so an entry copied this way can be found
    // by id later.
    to.track = from.track;
    to.duration = from.duration;
    to.owner = from.owner;
    to.album = from.album;
    to.artists = from.artists;
    to.trackIndex = from.trackIndex;
    to.trackTotal = from.trackTotal;
}

// A set of ids lets the trimming test every cached track without searching the two lists again.
std::unordered_set<std::u16string> TrackIds(const OnlineList& list) {
    std::unordered_set<std::u16string> ids;
    for (const OnlineTrack& track : list.Snapshot()) ids.insert(track.track.id);
    return ids;
}

}  // namespace

TrackNameCache::TrackNameCache() = default;

// The thread's body works on this object, so the thread must have ended before the members go.
TrackNameCache::~TrackNameCache() { thread_.Join(); }

void TrackNameCache::SetThreadForTesting(ThreadStarter starter, std::function<void()> pause) {
    ByteLockGuard guard(lock_);
    starter_ = std::move(starter);
    pause_ = std::move(pause);
}

int TrackNameCache::QueuedCount() const {
    ByteLockGuard guard(lock_);
    return static_cast<int>(queue_.size());
}

void TrackNameCache::ResetForTesting() {
    {
        ByteLockGuard guard(lock_);
        queue_.clear();
        noName_.clear();
        running_ = false;
    }
    cache_.Clear();
    cache_.SetModified(false);
    cache_.SetCachePath(u"");
    cacheLoaded_ = false;
}

bool TrackNameCache::IsFetchRunning() const {
    ByteLockGuard guard(lock_);
    return running_;
}

void TrackNameCache::LoadTrackInfoCache() {
    // The exchange lets one caller through per load. The flag stays set even when no folder is
    // found, so the load is not tried again until trimming resets it.
    if (cacheLoaded_.exchange(true)) return;
    std::u16string folder;
    if (cache_.Size() > 0 || !GetSystemFolder(folder)) return;
    const std::u16string path = folder + u"TRACK.INFO";
    cache_.SetCachePath(path);
    cache_.ReadCacheFile(path);
    // What was just read matches the file, so it must not count as a change to save.
    cache_.SetModified(false);
}

bool TrackNameCache::FindTrackInfo(OnlineTrack& track) {
    LoadTrackInfoCache();
    // One lock spans the search and the copy, because the index is only good while the list cannot
    // change.
    ByteLockGuard guard(cache_.Lock());
    const int index = cache_.IndexOfUnlocked(track);
    if (index < 0) return false;
    CopyDescription(cache_.GetAtUnlocked(index), track);
    return true;
}

bool TrackNameCache::StoreTrackInfo(const OnlineTrack& track) {
    LoadTrackInfoCache();
    OnlineTrack entry;
    CopyDescription(track, entry);
    const int before = cache_.Size();
    // The position Add returns tells the two cases apart: with 10 tracks cached, 10 means the
    // entry was appended, while 3 means the id was there already.
    const bool added = cache_.Add(entry, true) >= before;
    if (cache_.IsModified()) cache_.SaveIfModified();
    return added;
}

void TrackNameCache::TrimTrackInfoCache() {
    // With 3 banned tracks and 20 favourites the limit is 523: at 523 cached tracks nothing is
    // removed, at 524 all but the tracks on those two lists go.
    const int limit = gBannedList.Size() + gFavoriteList.Size() + kKeptTracks;
    if (cache_.Size() > limit) {
        const std::unordered_set<std::u16string> favourites = TrackIds(gFavoriteList);
        const std::unordered_set<std::u16string> banned = TrackIds(gBannedList);
        {
            ByteLockGuard guard(cache_.Lock());
            for (int i = 0; i < cache_.Size(); ++i) {
                OnlineTrack& track = *cache_.MutableAtUnlocked(i);
                const bool keep = favourites.count(track.track.id) || banned.count(track.track.id);
                // The selection flag serves as the removal mark. It is also cleared on the tracks
                // to keep, since EraseSelected goes by that flag alone.
                track.itemFlags = keep ? (track.itemFlags & ~ITEM_SELECTED) : (track.itemFlags | ITEM_SELECTED);
            }
        }
        cache_.EraseSelected();
    }
    if (cache_.IsModified()) cache_.SaveIfModified();
    // The save has to come before this. Clearing the modified mark afterwards keeps the emptied
    // list from being written over the file.
    cache_.Clear();
    cache_.SetModified(false);
    cacheLoaded_ = false;
}

bool TrackNameCache::IsNoNameLocked(std::u16string_view id) {
    const std::uint64_t now = platform::NowMs();
    // Holds that have ended are dropped on every call, so the list needs no other upkeep. A hold
    // set at 1000000 ms ends at 1060000 ms, and at exactly that time the id is free again.
    noName_.erase(std::remove_if(noName_.begin(), noName_.end(), [now](const auto& entry) { return entry.second <= now; }),
                  noName_.end());
    return std::any_of(noName_.begin(), noName_.end(), [id](const auto& entry) { return entry.first == id; });
}

void TrackNameCache::AddNoNameIdLocked(std::u16string_view id) {
    // An id still on hold keeps its first end time; the hold is not extended.
    if (IsNoNameLocked(id)) return;
    noName_.emplace_back(std::u16string(id), platform::NowMs() + kNoNameHoldMs);
}

void TrackNameCache::StartThreadLocked() {
    if (running_ || !AreServicesRunning()) return;
    auto body = [this] { RunFetchThread(); };
    // The new thread's first step is to take lock_, held here, so it cannot clear running_ before
    // this assignment. A test's starter must therefore not run the body inside this call. A failed
    // start leaves running_ false, and the next request for a queued id tries again.
    running_ = starter_ ? starter_(body) : thread_.Start(body, platform::ThreadPriority::Idle);
}

bool TrackNameCache::RequestTrackInfo(OnlineTrack& track) {
    if (track.track.id.empty()) return false;
    ByteLockGuard guard(lock_);
    // 1. An id whose answer had no title waits until its hold ends.
    if (IsNoNameLocked(track.track.id)) return false;
    // 2. Queued already: the thread only has to run.
    if (std::find(queue_.begin(), queue_.end(), track.track.id) != queue_.end()) {
        StartThreadLocked();
        return false;
    }
    // 3. Known.
    if (FindTrackInfo(track)) return true;
    // 4. Queue it.
    queue_.push_back(track.track.id);
    StartThreadLocked();
    return false;
}

void TrackNameCache::RunFetchThread() {
    for (;;) {
        std::u16string id;
        std::function<void()> pause;
        {
            ByteLockGuard guard(lock_);
            if (queue_.empty() || !AreServicesRunning()) {
                // Trimming and clearing running_ happen under the same lock as the queue check.
                // Otherwise a request could queue an id, see the thread as running, and have
                // nobody fetch it. Ids left when the services stop stay queued.
                TrimTrackInfoCache();
                running_ = false;
                return;
            }
            // 1. The first id.
            id = queue_.front();
            pause = pause_;
        }
        // 2. Fetch it (no lock held during the request).
        bool added = false;
        if (!id.empty()) {
            OnlineTrack fetched;
            fetched.track.id = id;
            fetched.FetchName();
            if (!fetched.track.name.empty()) {
                added = StoreTrackInfo(fetched);
            } else {
                ByteLockGuard guard(lock_);
                AddNoNameIdLocked(id);
            }
        }
        // 3. Off the queue.
        {
            ByteLockGuard guard(lock_);
            // The id stays in front during its fetch, so requests made meanwhile find it queued.
            // By now it is cached or on hold, which leaves no gap in which it could be queued
            // again.
            if (!queue_.empty() && queue_.front() == id) queue_.pop_front();
        }
        // 4. The views repaint and find the title.
        if (added) platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LIST_CHANGED, 0);
        // 5. A pause between requests.
        if (pause) pause();
        else platform::SleepMs(kPauseMs);
    }
}

bool RequestTrackInfo(OnlineTrack& track) { return gTrackNameCache.RequestTrackInfo(track); }
bool IsTrackNameFetchRunning() { return gTrackNameCache.IsFetchRunning(); }
