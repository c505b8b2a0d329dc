#pragma once

#include <string>

class DownloadDoneCallback;
class OnlineTrack;

// The lyrics of the service's own tracks: the first lyric address of the track record is
// downloaded to the lyric cache (CACHE/LYRIC/ + id + ".lrc") by one idle-priority worker, newest
// request first, so that skipping through tracks serves the one the user stopped at before the
// ones passed by. The queue and the worker's handle are under the service lyric lock; the worker
// decides to end and clears its handle in one locked section.

// The cached lyric of a track of the track kind and the service's id form, under the service
// lyric lock: true with the path when the file is there. Otherwise false, and unless a request
// for the id is queued, a request for the track's first lyric address (with the callback, which
// may be null) goes to the front of the queue and the worker starts unless it runs. A track
// without a lyric address, or with an id of another kind or form, gets nothing (path empty).
bool GetOnlineTrackLyricFile(const OnlineTrack& track, std::u16string& path, DownloadDoneCallback* callback);

// Player thread, when a service track opens (null: no track). The track's id becomes the
// remembered one, then the cached lyric is loaded into gNowPlayingLyrics, or the lyrics are
// emptied and the online-lyric callback fills them once the download is in place (when the
// remembered id is still that of the track now playing). Under the lyric lock, so that an open of
// another track and a late download never cross.
void LoadOnlineTrackLyric(const OnlineTrack* track);

// The callback that LoadOnlineTrackLyric's requests carry.
DownloadDoneCallback& GetOnlineLyricCallback();

// The worker runs. Any thread.
bool IsOnlineLyricThreadRunning();
// The service stop, once the services flag is clear: waits for the worker and joins it, then
// empties the queue. Not on the worker.
void JoinOnlineLyricThread();

// The service stop: deletes every file directly in the lyric cache folder (folders stay). The
// downloaded lyrics and pictures of the lyric server in LYRIC and IMAGE are kept.
void PurgeOnlineLyricCache();
