#include "online/lyrics/LyricLookup.h"

#include "library/tracks/LocalTrack.h"
#include "online/lyrics/NowPlayingLyrics.h"

// The search is filled in next; until then no track has lyrics.
bool LoadLocalTrackLyric(const LocalTrack&) {
    gNowPlayingLyrics.Reset();
    return false;
}

bool FindLyricFile(const LocalTrack&, std::u16string& path, std::u16string& package) {
    path.clear();
    package.clear();
    return false;
}
