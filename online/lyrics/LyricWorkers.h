#pragma once

#include <string_view>

#include "core/util/ByteLock.h"
#include "library/lists/FocusableList.h"
#include "online/lyrics/LyricResult.h"

class LocalTrack;
class Surface;

// The lyric server's three flows for local tracks, each on an idle-priority worker:
// - the automatic download: a track opened without lyrics is queued (when "autodown_lyric" is on)
//   and the worker searches for it and applies the first result to the playing list's entry;
// - the manual search of the lyric download dialog, whose results land in gLyricResults;
// - the fetch of the result the user picked, for the dialog's preview.
// Search and fetch share one handle, so only one of the two runs; a start while one runs is
// ignored. The lyric lock guards the request, the results, the chosen and fetched result, the
// preview and the automatic queue; the dialog reads under it (GetLyricLock). Workers decide to
// end and clear their handle in one locked section, so a track queued meanwhile always gets a
// worker; each ends once the services stop, and the service stop joins them.

// The manual search's results, unique by source. Read and written under the lyric lock (and the
// list's own lock, which its methods take).
extern FocusableList<LyricResult> gLyricResults;

// The lyric lock. Hold it to read gLyricResults, gLyricPreview and the two preview pictures as a
// whole. Never hold it while calling the functions below.
ByteLock& GetLyricLock();
// The fetched result's album cover and artist picture, 80 x 80 (empty when not fetched). Caller
// holds the lyric lock.
Surface& LyricPreviewAlbumPicture();
Surface& LyricPreviewArtistPicture();
// The side of the preview pictures.
inline constexpr int kLyricPreviewPictureSide = 80;

// Player thread, when a local track opens, in two steps around the open. LoadLocalLyric, before
// it: null empties the now-playing lyrics; else the track becomes the one whose lyrics are shown,
// and its lyrics are looked up (LoadLocalTrackLyric). QueueLyricDownload, once the track opened
// (a file that does not play is never asked for): when "autodown_lyric" is on, the track has a
// title and the user did not unlink its lyric, it is still the one whose lyrics are shown, the
// now-playing lyrics hold no line and it is not queued already, it is queued for the automatic
// download, and the worker starts unless it runs. Nothing is queued while the services do not run.
// LoadOrQueueLyric is the two at once.
void LoadLocalLyric(const LocalTrack* track);
void QueueLyricDownload(const LocalTrack& track);
void LoadOrQueueLyric(const LocalTrack* track);

// The automatic application of a result to a track (only while the services run), each part when
// its setting is on and its download kept a file: the lyric path, album picture and artist
// picture of the playing list's equal entry; when the track is still the one whose lyrics are
// shown, the lyric is loaded into gNowPlayingLyrics and the pictures go to the downloaded-picture
// sink. Worker threads; blocking.
void ApplyLyricResultToTrack(const LocalTrack& track, const LyricResult& result);

// UI thread. Unless a manual worker runs: empties gLyricResults, the preview lyrics and pictures
// and the fetched paths, keeps a copy of the track, posts NOTIFY_LYRIC_SEARCH_STARTED and starts
// the search. Null: nothing.
void StartLyricSearch(const LocalTrack* track);
// UI thread. Unless a manual worker runs: empties the preview and the fetched paths, posts
// NOTIFY_LYRIC_SEARCH_STARTED, keeps a copy of the result and starts the fetch, which downloads
// its lyric and both pictures whatever the download settings say (a file already at a name is
// kept; see DownloadPlacement::KeepExisting). Null: nothing.
void StartLyricFetch(const LyricResult* result);
// UI thread, when the user accepts the fetched result: with "download_lyric" the track's lyric
// path becomes the fetched lyric, with "download_albumpic" and "download_artistpic" its pictures
// the fetched pictures; a part that was not fetched keeps what the track had. With
// "download_modifytag" its title, artist and album become the result's. Under the lyric lock.
void ApplyChosenLyricResult(LocalTrack& track);

// The manual (search or fetch) and the automatic worker run. Any thread.
bool IsLyricSearchRunning();
bool IsLyricAutoDownloadRunning();

// The service stop, once the services flag is clear: waits for both workers to end and joins
// them, then empties gLyricResults and the automatic queue. Not on a worker.
void JoinLyricWorkers();
void ClearLyricResults();

// Where a picture that the automatic download kept for the track now playing goes (the
// now-playing pictures, which add it under their own lock). Set once at start on the UI thread;
// until then, or with null, such pictures are only recorded in the list entry. Called on the
// worker thread, without the lyric lock.
enum class DownloadedPictureKind { Album, Artist };
using DownloadedPictureSink = void (*)(DownloadedPictureKind kind, std::u16string_view path);
void SetDownloadedPictureSink(DownloadedPictureSink sink);

// Tests: replaces the 100 ms pause that every lyric worker (the service lyrics' too) takes after
// each request; null restores it. Set while no worker runs.
void SetLyricWorkerPause(void (*pause)());
