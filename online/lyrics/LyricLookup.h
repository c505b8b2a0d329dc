#pragma once

#include <string>

class LocalTrack;

// Looks for the lyrics of a local track where they are kept (the entry's own lyric file, files
// named after the music file beside it or in its archive, the lyric folder, the tags) and loads
// the first found into gNowPlayingLyrics, with the track's duration and lyric offset. A lyric file
// that is found and read ends the search even when it holds no time stamp (the tags are then not
// read). True when the lyrics hold at least one line; false otherwise, so that the caller may
// fetch them (with nothing found, the lyrics are emptied, their file and tags included). An entry
// whose lyric the user unlinked gets none (emptied, false; LocalTrack::lyricUnlinked). Player
// thread.
bool LoadLocalTrackLyric(const LocalTrack& track);

// The lyric file of a local track (not the tags), first hit wins: the entry's lyric path, else
// that path in the lyric folder; "<file>.LRC", "<folder><title>.LRC", "<folder>LRC/<file>.LRC",
// "<folder>LRC/<title>.LRC" beside the music file (members of its archive when it lies in one);
// the lyric folder's LyricFileName ("<artist> - <title>.LRC", none without a title). Names on disk and
// in archives are compared without A-Z case, the exact name first; each folder is read at most
// once per search. `path` gets the name as found and `package` the archive it lies in (empty for
// a plain file). False, both emptied, when there is none. Any thread.
bool FindLyricFile(const LocalTrack& track, std::u16string& path, std::u16string& package);
