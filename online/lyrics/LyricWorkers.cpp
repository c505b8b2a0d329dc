#include "online/lyrics/LyricWorkers.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "gui/image/ImageLoad.h"
#include "gui/surface/Surface.h"
#include "library/collections/OpenLists.h"
#include "online/TrackFileNames.h"
#include "online/lyrics/LyricDownloads.h"
#include "online/lyrics/LyricLookup.h"
#include "online/lyrics/LyricSearch.h"
#include "online/lyrics/LyricState.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

FocusableList<LyricResult> gLyricResults;

namespace {

std::atomic<DownloadedPictureSink> gPictureSink{nullptr};

// Caller holds the lyric lock.
bool IsLyricTargetLocked(const LyricState& s, const LocalTrack& track) {
    return s.localTarget && s.localTargetTrack.SameItem(track);
}

void ResetPreviewLocked(LyricState& s) {
    gLyricPreview.Reset();
    s.previewAlbumPicture.Free();
    s.previewArtistPicture.Free();
    s.fetchedLyric.clear();
    s.fetchedAlbumPicture.clear();
    s.fetchedArtistPicture.clear();
}

// Caller holds the lyric lock. A worker that has decided to end may still be returning: it
// touches nothing any more, so the join is short.
bool StartWorkerLocked(platform::Thread& thread, void (*body)()) {
    thread.Join();
    return thread.Start(body, platform::ThreadPriority::Idle);
}

void SendPicture(DownloadedPictureKind kind, const std::u16string& path) {
    if (DownloadedPictureSink sink = gPictureSink.load()) sink(kind, path);
}

void RunAutoDownload() {
    LyricState& s = GetLyricState();
    for (;;) {
        // 1. The oldest queued track, or the end (decided and recorded under one lock).
        LocalTrack track;
        {
            ByteLockGuard guard(s.lock);
            if (s.autoQueue.empty() || !AreServicesRunning()) {
                s.autoRunning = false;
                return;
            }
            track = s.autoQueue.front();
        }
        // 2.
        Json::Value answer;
        if (RequestLyricSearch(track, answer)) {
            std::vector<LyricResult> results;
            ParseLyricSearchAnswer(answer, results);
            if (!results.empty()) ApplyLyricResultToTrack(track, results.front());
        }
        // 3. Only this worker takes tracks out, so the oldest is still the one just served.
        {
            ByteLockGuard guard(s.lock);
            if (!s.autoQueue.empty()) s.autoQueue.pop_front();
        }
        PauseBetweenLyricRequests();
    }
}

void RunSearch() {
    LyricState& s = GetLyricState();
    for (;;) {
        LocalTrack request;
        {
            ByteLockGuard guard(s.lock);
            request = s.requestTrack;
        }
        Json::Value answer;
        std::vector<LyricResult> results;
        if (RequestLyricSearch(request, answer)) ParseLyricSearchAnswer(answer, results);
        ByteLockGuard guard(s.lock);
        gLyricResults.Clear();
        for (const LyricResult& result : results) gLyricResults.Add(result, true);
        const bool same = s.requestTrack.SameItem(request) &&
                          s.requestTrack.tags.title == request.tags.title &&
                          s.requestTrack.tags.artist == request.tags.artist &&
                          s.requestTrack.tags.album == request.tags.album;
        if (same || !AreServicesRunning()) {
            if (!same) gLyricResults.Clear();
            s.manualRunning = false;
            return;
        }
        gLyricResults.Clear();
    }
}

// Decodes a downloaded picture and brings it to the preview's size; empty when it does not decode.
Surface PreviewPicture(const std::u16string& path) {
    Surface picture;
    if (!path.empty() && LoadSurfaceFromFile(picture, path)) {
        picture.Resize(kLyricPreviewPictureSide, kLyricPreviewPictureSide);
    }
    return picture;
}

void RunFetch() {
    LyricState& s = GetLyricState();
    if (AreServicesRunning()) {
        LyricResult chosen;
        {
            ByteLockGuard guard(s.lock);
            chosen = s.chosen;
            s.fetchedAlbum = chosen.album;
            s.fetchedArtist = chosen.artist;
            s.fetchedTitle = chosen.title;
        }
        std::u16string path;
        if (DownloadLyricFile(chosen, path, DownloadPlacement::KeepExisting)) {
            LyricDocument parsed;
            const bool read = ReadLyricFile(path, parsed);
            ByteLockGuard guard(s.lock);
            ShowLyricText(gLyricPreview, read ? &parsed : nullptr, chosen.length > 0 ? chosen.length : 0, 0);
            s.fetchedLyric = path;
        }
        if (DownloadAlbumPicture(chosen, path, DownloadPlacement::KeepExisting)) {
            Surface picture = PreviewPicture(path);
            ByteLockGuard guard(s.lock);
            s.previewAlbumPicture = std::move(picture);
            s.fetchedAlbumPicture = path;
        }
        if (DownloadArtistPicture(chosen, path, DownloadPlacement::KeepExisting)) {
            Surface picture = PreviewPicture(path);
            ByteLockGuard guard(s.lock);
            s.previewArtistPicture = std::move(picture);
            s.fetchedArtistPicture = path;
        }
    }
    ByteLockGuard guard(s.lock);
    s.manualRunning = false;
}

}  // namespace

ByteLock& GetLyricLock() { return GetLyricState().lock; }
Surface& LyricPreviewAlbumPicture() { return GetLyricState().previewAlbumPicture; }
Surface& LyricPreviewArtistPicture() { return GetLyricState().previewArtistPicture; }

void LoadLocalLyric(const LocalTrack* track) {
    LyricState& s = GetLyricState();
    {
        // Every open names the track first, so a download for another track finishing from now
        // on leaves the now-playing lyrics alone.
        ByteLockGuard guard(s.lock);
        s.onlineTargetId.clear();
        s.localTarget = track != nullptr;
        if (track) s.localTargetTrack = *track;
        if (!track) gNowPlayingLyrics.Reset();
    }
    if (track) LoadLocalTrackLyric(*track);
}

void QueueLyricDownload(const LocalTrack& track) {
    // The server is asked by the track's names, and what it answers is stored under a name that
    // must say whose lyric it is: a track without a title is not asked for.
    // An entry whose lyric the user unlinked is not given one back.
    if (!gSettings.autoDownLyric || track.lyricUnlinked ||
        LyricFileName(track.tags.artist, track.tags.title).empty())
        return;
    LyricState& s = GetLyricState();
    ByteLockGuard guard(s.lock);
    // Another track opened meanwhile, or the one named found its lyrics (a lyric file without a
    // time stamp counts as none).
    if (!AreServicesRunning() || !IsLyricTargetLocked(s, track)) return;
    {
        ByteLockGuard document(gNowPlayingLyrics.lock);
        if (!gNowPlayingLyrics.lines.empty()) return;
    }
    const bool queued = std::any_of(s.autoQueue.begin(), s.autoQueue.end(),
                                    [&track](const LocalTrack& t) { return t.SameItem(track); });
    if (queued) return;
    s.autoQueue.push_back(track);
    if (!s.autoRunning) s.autoRunning = StartWorkerLocked(s.autoThread, RunAutoDownload);
}

void LoadOrQueueLyric(const LocalTrack* track) {
    LoadLocalLyric(track);
    if (track) QueueLyricDownload(*track);
}

void ApplyLyricResultToTrack(const LocalTrack& track, const LyricResult& result) {
    if (!AreServicesRunning()) return;
    LyricState& s = GetLyricState();
    const std::shared_ptr<LocalList> list = GetPlayingLocalList();
    const auto isTarget = [&s, &track] {
        ByteLockGuard guard(s.lock);
        return IsLyricTargetLocked(s, track);
    };
    std::u16string path;
    if (gSettings.downloadLyric && DownloadLyricFile(result, path)) {
        // A lyric the user unlinked while it was on its way stays unlinked, and is not shown.
        const bool linked = list ? list->SetDownloadedLyricPath(track, path) : !track.lyricUnlinked;
        if (linked && isTarget()) {
            LyricDocument parsed;
            const bool read = ReadLyricFile(path, parsed);
            // Another track may have opened during the read.
            ByteLockGuard guard(s.lock);
            if (IsLyricTargetLocked(s, track)) {
                ShowLyricText(gNowPlayingLyrics, read ? &parsed : nullptr, track.tags.durationMs,
                              track.lyricOffsetMs);
            }
        }
    }
    if (gSettings.downloadAlbumPic && DownloadAlbumPicture(result, path)) {
        if (list) list->SetAlbumPicture(track, path);
        if (isTarget()) SendPicture(DownloadedPictureKind::Album, path);
    }
    if (gSettings.downloadArtistPic && DownloadArtistPicture(result, path)) {
        if (list) list->SetArtistPicture(track, path);
        if (isTarget()) SendPicture(DownloadedPictureKind::Artist, path);
    }
}

void StartLyricSearch(const LocalTrack* track) {
    if (!track) return;
    LyricState& s = GetLyricState();
    ByteLockGuard guard(s.lock);
    if (s.manualRunning) return;
    gLyricResults.Clear();
    ResetPreviewLocked(s);
    s.requestTrack = *track;
    platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LYRIC_SEARCH_STARTED, 0);
    s.manualRunning = StartWorkerLocked(s.manualThread, RunSearch);
}

void StartLyricFetch(const LyricResult* result) {
    if (!result) return;
    LyricState& s = GetLyricState();
    ByteLockGuard guard(s.lock);
    if (s.manualRunning) return;
    ResetPreviewLocked(s);
    platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LYRIC_SEARCH_STARTED, 0);
    s.chosen = *result;
    s.manualRunning = StartWorkerLocked(s.manualThread, RunFetch);
}

void ApplyChosenLyricResult(LocalTrack& track) {
    LyricState& s = GetLyricState();
    ByteLockGuard guard(s.lock);
    // A part that was not fetched must not take away what the entry had.
    if (gSettings.downloadLyric && !s.fetchedLyric.empty()) track.lyric = s.fetchedLyric;
    if (gSettings.downloadAlbumPic && !s.fetchedAlbumPicture.empty())
        track.albumPicture = s.fetchedAlbumPicture;
    if (gSettings.downloadArtistPic && !s.fetchedArtistPicture.empty())
        track.artistPicture = s.fetchedArtistPicture;
    if (gSettings.downloadModifyTag) {
        track.tags.title = s.fetchedTitle;
        track.tags.artist = s.fetchedArtist;
        track.tags.album = s.fetchedAlbum;
    }
}

bool IsLyricSearchRunning() {
    LyricState& s = GetLyricState();
    ByteLockGuard guard(s.lock);
    return s.manualRunning;
}

bool IsLyricAutoDownloadRunning() {
    LyricState& s = GetLyricState();
    ByteLockGuard guard(s.lock);
    return s.autoRunning;
}

void JoinLyricWorkers() {
    LyricState& s = GetLyricState();
    while (IsLyricSearchRunning() || IsLyricAutoDownloadRunning()) platform::SleepMs(10);
    ByteLockGuard guard(s.lock);
    s.manualThread.Join();
    s.autoThread.Join();
}

void ClearLyricResults() {
    LyricState& s = GetLyricState();
    ByteLockGuard guard(s.lock);
    gLyricResults.Clear();
    s.autoQueue.clear();
}

void SetDownloadedPictureSink(DownloadedPictureSink sink) { gPictureSink.store(sink); }
