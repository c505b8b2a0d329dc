#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "core/util/ByteLock.h"
#include "online/http/DownloadDoneCallback.h"
#include "online/images/PictureSet.h"
#include "platform/Thread.h"

class LocalTrack;
class OnlineTrack;
class NowPlayingPictures;

// Tells the now-playing pictures that a picture file it asked the cache for arrived. Its owner is
// set at construction and cleared before the owner goes away.
class PictureReadyCallback : public DownloadDoneCallback {
public:
    // The fetch worker's thread; takes the owner's lock.
    void OnDownloadDone(int result) override;
};

// The pictures of the playing track that the player windows and the lyric panel show as a
// slideshow: up to four, each fitted into 256 x 256, in the order they arrive. A local track
// gives its entry's album and artist pictures, the downloaded pictures named from its tags (with
// "display_localpic"), a cover or folder picture beside it and the picture in its tags (with
// "display_embedpic"); a service track gives its album's and first three artists' pictures from
// the picture cache, fetched by a picture worker of its own.
//
// Threads: filled on the player thread, the picture worker and the fetch worker (through the
// callback); read on the UI thread. Every change and every read of the pictures happens under
// Lock(); the methods say which take it themselves. The worker decides to end and clears its flag
// in one locked section, so a track opened meanwhile always gets a worker.
class NowPlayingPictures {
public:
    static constexpr int kMaxPictures = PictureSet::kMaxPictures;
    // The album and up to three artists of a service track.
    static constexpr int kMaxWanted = 4;

    NowPlayingPictures();
    // The callback's owner cleared first, then the worker joined and the pictures freed. The
    // fetch worker may hold the callback while it runs: destroy once it has ended.
    ~NowPlayingPictures();
    NowPlayingPictures(const NowPlayingPictures&) = delete;
    NowPlayingPictures& operator=(const NowPlayingPictures&) = delete;

    ByteLock& Lock() { return lock_; }

    // Takes the lock: forgets the track identifier, frees the pictures and empties the wanted
    // identifiers; count and index 0.
    void Clear();

    // The caller holds Lock().
    int Count() const { return pictures_.Count(); }
    int Index() const { return index_; }
    // Picture i when 0 <= i < Count(), else null; valid while the lock is held.
    const Surface* Picture(int i) const { return pictures_.At(i); }
    const Surface* Current() const { return pictures_.At(index_); }
    // The next picture to be shown, back to the first after the last.
    void Advance(const ByteLockGuard& held);
    // Loads the file into the next picture, while fewer than four are held. False when nothing
    // was added (empty path, full, the file does not decode).
    bool AddFromFile(const ByteLockGuard& held, std::u16string_view path);
    // The same for the bytes of a picture embedded in a tag (decoded from memory).
    bool AddFromTagBytes(const ByteLockGuard& held, const void* bytes, int size);

    // Takes the lock: Advance.
    void Advance();
    // Takes the lock: a picture file downloaded for the playing track (the automatic lyric
    // download) joins the pictures. False when it was not added.
    bool AddPictureFile(std::u16string_view path);

    // The pictures of a local track (nothing for one without a file name). The pictures are
    // decoded without the lock and put in place under it. The player thread.
    void LoadForLocalTrack(const LocalTrack& track);
    // The pictures of a service track, asked of the picture cache by the worker (nothing for a
    // track without identifier). The player thread.
    void FetchForOnlineTrack(const OnlineTrack& track);

    // The worker runs (the service stop waits for it). Any thread.
    bool IsWorkerRunning();
    // Waits for the worker once the services flag is clear. Not on the worker.
    void JoinWorker();

    // Tests: the wanted identifiers (album, then artists; empty when done) and the track
    // identifier, under the lock.
    std::array<std::u16string, kMaxWanted> WantedIdsForTesting();
    std::u16string TrackIdForTesting();

private:
    friend class PictureReadyCallback;

    void RunWorker();
    // The callback's work: every wanted picture whose file is now there joins. Takes the lock.
    void OnPictureReady();
    // Caller holds the lock: the first wanted identifier equal to `id` is loaded and cleared.
    bool TakeWanted(std::u16string_view id, std::u16string_view path);

    ByteLock lock_;
    PictureSet pictures_;
    int index_ = 0;
    std::u16string trackId_;
    std::array<std::u16string, kMaxWanted> wanted_;
    std::deque<std::u16string> queue_;  // oldest first
    bool running_ = false;
    bool closing_ = false;  // set by the destructor: the worker ends at its next look
    platform::Thread worker_;
    PictureReadyCallback callback_;
};

// The process-wide pictures of the playing track, built on first use.
NowPlayingPictures& GetNowPlayingPictures();
// Its worker runs.
bool IsNowPlayingPictureThreadRunning();

// The slots of the player's track-open link (plain functions over GetNowPlayingPictures).
void LoadLocalTrackPictures(const LocalTrack& track);
void FetchOnlineTrackPictures(const OnlineTrack& track);
