/*
 * Looks for a lyric in two places, the entry's own path and, while the entry plays, the shared
 * gNowPlayingLyrics under its lock; unlinking deals with both.
 */
#include "app/lyricpanel/LyricUnlink.h"

#include "engine/player/NowPlaying.h"
#include "library/lists/LocalList.h"
#include "library/tracks/LocalTrack.h"
#include "online/lyrics/NowPlayingLyrics.h"

bool HasLyricToUnlink(const LocalTrack& entry) {
    if (!entry.lyric.empty()) return true;
    if (!IsNowPlayingEntry(entry)) return false;
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    return !gNowPlayingLyrics.lines.empty();
}

void UnlinkEntryLyric(LocalList& list, const LocalTrack& entry) {
    list.UnlinkLyric(entry);
    if (IsNowPlayingEntry(entry)) gNowPlayingLyrics.Reset();
}
