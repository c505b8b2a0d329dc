#pragma once

#include <string>

class LocalTrack;

// The lyric another player installed on the machine downloaded for the track: its download
// folder + "artist - title.LRC". That player keeps its install place where this system has none,
// so there is never such a folder here and nothing is found: false, both outputs emptied.
// Any thread.
bool FindSiblingPlayerLyricFile(const LocalTrack& track, std::u16string& package, std::u16string& path);
