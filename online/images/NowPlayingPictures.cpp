/*
 * Collects the playing track's pictures in one set guarded by lock_. For an online track,
 * FetchForOnlineTrack notes the identifiers in wanted_ and queue_, and a worker asks the picture
 * cache for each. A file already there is added at once through TakeWanted; a missing one is added
 * later by OnPictureReady, called back after the download. Clearing wanted_ on a track change
 * keeps late pictures of the previous track out.
 */
#include "online/images/NowPlayingPictures.h"

#include <utility>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "library/tracks/OnlineTrack.h"
#include "online/images/ImageFetch.h"
#include "platform/Messages.h"

void PictureReadyCallback::OnDownloadDone(int result) {
    if (result != 0) return;
    WithTarget<NowPlayingPictures>([](NowPlayingPictures& owner) { owner.OnPictureReady(); });
}

NowPlayingPictures::NowPlayingPictures() { callback_.SetTarget(this); }

NowPlayingPictures::~NowPlayingPictures() {
    // The callback is detached first, then closing_ is set under the lock where the worker reads
    // it. The join comes after the lock is released, because the worker needs lock_ to see the
    // flag and end.
    callback_.SetTarget(nullptr);
    {
        ByteLockGuard guard(lock_);
        closing_ = true;
    }
    worker_.Join();
    Clear();
}

// queue_ is left alone: identifiers still in it may be fetched, but TakeWanted finds no wanted_
// entry for them and adds nothing.
void NowPlayingPictures::Clear() {
    ByteLockGuard guard(lock_);
    trackId_.clear();
    pictures_.Clear();
    for (std::u16string& id : wanted_) id.clear();
    index_ = 0;
}

// The guard parameter shows that the caller holds lock_. With three pictures the index runs 0, 1,
// 2, 0; with none it stays 0.
void NowPlayingPictures::Advance(const ByteLockGuard&) {
    ++index_;
    if (index_ >= pictures_.Count()) index_ = 0;
}

void NowPlayingPictures::Advance() {
    ByteLockGuard guard(lock_);
    Advance(guard);
}

bool NowPlayingPictures::AddFromFile(const ByteLockGuard&, std::u16string_view path) {
    return pictures_.AddFromFile(path);
}

bool NowPlayingPictures::AddFromTagBytes(const ByteLockGuard&, const void* bytes, int size) {
    return pictures_.AddFromTagBytes(bytes, size);
}

bool NowPlayingPictures::AddPictureFile(std::u16string_view path) {
    // Decoded before the lock is taken, so that the windows' reads do not wait for it.
    PictureSet decoded;
    if (!decoded.AddFromFile(path)) return false;
    {
        ByteLockGuard guard(lock_);
        // Checked in the same locked section as the append, so no other thread can fill the set in
        // between.
        if (pictures_.IsFull()) return false;
        pictures_.Append(std::move(decoded));
    }
    platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_IMAGE_READY, 0);
    return true;
}

void NowPlayingPictures::FetchForOnlineTrack(const OnlineTrack& track) {
    if (track.track.id.empty()) return;
    // 1.
    Clear();
    ByteLockGuard guard(lock_);
    queue_.clear();
    const auto want = [this](int slot, const std::u16string& id) {
        if (id.empty()) return;
        queue_.push_back(id);
        wanted_[slot] = id;
    };
    want(0, track.album.id);
    // Slot 0 is the album's, so at most kMaxWanted - 1 artists are taken; an artist without an
    // identifier leaves its slot empty.
    for (std::size_t i = 0; i < track.artists.size() && i + 1 < kMaxWanted; ++i)
        want(static_cast<int>(i) + 1, track.artists[i].id);
    trackId_ = track.track.id;
    // A running worker finds the new queue by itself, since it rereads queue_ under this lock
    // before ending.
    if (running_ || queue_.empty()) return;
    // A worker that has decided to end may still be returning: it touches nothing any more.
    worker_.Join();
    running_ = worker_.Start([this] { RunWorker(); }, platform::ThreadPriority::Idle);
}

// The caller holds lock_. One call clears one entry, even when the file does not load, so that
// entry is not tried again.
bool NowPlayingPictures::TakeWanted(std::u16string_view id, std::u16string_view path) {
    for (std::u16string& wanted : wanted_) {
        if (wanted.empty() || wanted != id) continue;
        wanted.clear();
        return pictures_.AddFromFile(path);
    }
    return false;
}

void NowPlayingPictures::RunWorker() {
    for (;;) {
        // 1. The oldest identifier, or the end (decided and recorded under one lock).
        std::u16string id;
        {
            ByteLockGuard guard(lock_);
            if (queue_.empty() || closing_ || !AreServicesRunning()) {
                running_ = false;
                return;
            }
            id = std::move(queue_.front());
            queue_.pop_front();
        }
        // 2. A picture not there yet comes through the callback.
        std::u16string path;
        // Called without lock_, so readers do not wait for the file check; the wanted_ entry stays
        // set for OnPictureReady.
        if (!GetImageFile(id, &callback_, path)) continue;
        // 3.
        bool added = false;
        {
            ByteLockGuard guard(lock_);
            added = TakeWanted(id, path);
        }
        if (added) platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_IMAGE_READY, 0);
    }
}

// The callback carries no identifier, so each one still wanted is checked. No message is posted
// here, because the fetch code posts NOTIFY_IMAGE_READY after its callbacks.
void NowPlayingPictures::OnPictureReady() {
    ByteLockGuard guard(lock_);
    for (std::u16string& wanted : wanted_) {
        if (wanted.empty()) continue;
        std::u16string path;
        if (!GetImageFile(wanted, nullptr, path)) continue;
        wanted.clear();
        pictures_.AddFromFile(path);
    }
}

bool NowPlayingPictures::IsWorkerRunning() {
    ByteLockGuard guard(lock_);
    return running_;
}

void NowPlayingPictures::JoinWorker() {
    ByteLockGuard guard(lock_);
    // Does not wait for a worker still marked running. Joining under lock_ cannot deadlock, as a
    // worker that cleared running_ needs the lock no more.
    if (!running_) worker_.Join();
}

std::array<std::u16string, NowPlayingPictures::kMaxWanted> NowPlayingPictures::WantedIdsForTesting() {
    ByteLockGuard guard(lock_);
    return wanted_;
}

std::u16string NowPlayingPictures::TrackIdForTesting() {
    ByteLockGuard guard(lock_);
    return trackId_;
}

NowPlayingPictures& GetNowPlayingPictures() {
    static NowPlayingPictures pictures;
    return pictures;
}

bool IsNowPlayingPictureThreadRunning() { return GetNowPlayingPictures().IsWorkerRunning(); }

void LoadLocalTrackPictures(const LocalTrack& track) { GetNowPlayingPictures().LoadForLocalTrack(track); }

void FetchOnlineTrackPictures(const OnlineTrack& track) {
    GetNowPlayingPictures().FetchForOnlineTrack(track);
}
