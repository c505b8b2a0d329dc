#pragma once

#include <deque>
#include <string>

#include "core/util/ByteLock.h"
#include "gui/surface/Surface.h"
#include "library/tracks/LocalTrack.h"
#include "online/lyrics/LyricResult.h"
#include "platform/Thread.h"

class LyricDocument;
class LyricView;

// What the lyric workers, the track opens and the service lyrics share. Internal to
// online/lyrics. Every field is under `lock` (the lyric lock). Lock order: the lyric lock before
// the service lyric lock, gLyricResults' own lock and any lyric document's lock; none of those is
// held while the lyric lock is taken.
struct LyricState {
    ByteLock lock;

    // The manual search and fetch.
    LocalTrack requestTrack;
    LyricResult chosen;
    std::u16string fetchedLyric, fetchedAlbumPicture, fetchedArtistPicture;
    std::u16string fetchedAlbum, fetchedArtist, fetchedTitle;
    Surface previewAlbumPicture, previewArtistPicture;
    bool manualRunning = false;  // the search or the fetch worker (one handle for both)
    platform::Thread manualThread;

    // The automatic download, oldest first, unique by begin, package and file name.
    std::deque<LocalTrack> autoQueue;
    bool autoRunning = false;
    platform::Thread autoThread;

    // Whose lyrics gNowPlayingLyrics is meant to hold: set by every track open before it loads,
    // so that a download finishing later loads its file only for the track it was made for.
    // At most one of the two is set.
    bool localTarget = false;
    LocalTrack localTargetTrack;    // begin, package and file name count
    std::u16string onlineTargetId;  // the remembered service-lyric id
};

LyricState& GetLyricState();

// Reads the ".lrc" file at `path` into `parsed`, a document of the caller's own, without taking
// any lock (the caller may hold the lyric lock meanwhile only at the price of the dialog's
// painting, which waits for it). False when it does not load (LyricDocument::ParseLrc).
bool ReadLyricFile(std::u16string_view path, LyricDocument& parsed);
// Shows what ReadLyricFile read (null: nothing, the view is emptied) in the view, for a track of
// that duration and lyric offset: the view is reset and takes the text in one step under its own
// lock. Any thread; the callers hold the lyric lock, so that the check of whose lyric it is and
// the showing are one step.
void ShowLyricText(LyricView& view, LyricDocument* parsed, std::int32_t durationMs, std::int32_t offsetMs);
// The playing track's duration in milliseconds (the player's, once the track opened), which the
// last lyric line ends by; 0 or less: not known. Any thread.
void SetNowPlayingLyricDuration(std::int32_t durationMs);

// The pause between two requests of one worker (100 ms unless a test replaced it).
void PauseBetweenLyricRequests();
