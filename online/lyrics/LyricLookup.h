#pragma once

#include <string>

class LocalTrack;

// Looks for the lyrics of a local track where they are kept (the entry's own lyric file, files
// named after the music file beside it or in its archive, the lyric folder, the tags) and loads
// the first found into gNowPlayingLyrics, with the track's duration and lyric offset. False, the
// lyrics emptied, when none was found. Player thread.
bool LoadLocalTrackLyric(const LocalTrack& track);

// The lyric file of a local track (not the tags): its path, and the archive it lies in (empty for
// a plain file). False, both emptied, when there is none.
bool FindLyricFile(const LocalTrack& track, std::u16string& path, std::u16string& package);
