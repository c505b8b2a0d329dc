#pragma once

#include <cstdint>
#include <algorithm>
#include <string>

#include "library/tracks/OnlineTrack.h"

class LocalTrack;

// The track being played, in the shape of an online track for local entries too, so readers need
// one form. Written by the player thread when an item opens and cleared by every stop, next,
// previous and list start; read by the windows, the tray, the host report and the crash report.
//
// Readers never see a record being replaced: every change and every read holds the record's lock
// for the length of a copy (NowPlayingSnapshot), and the crash context follows each change.
struct NowPlaying {
    OnlineTrack track;
    std::u16string artistText;  // the artist names joined with " / "
    bool banned = false;
    bool favourite = false;
    std::int32_t begin = -1;  // the CUE segment of a local entry; -1 when nothing plays
    std::int32_t end = 0;
    std::u16string package;   // the archive and file of a local entry; empty for an online track
    std::u16string fileName;
};

// A copy of the record. Any thread.
NowPlaying NowPlayingSnapshot();

// Player thread. From a local entry: title, album and artist from its tags, the segment, package
// and file name; no id, so no marks.
void SetNowPlayingFromLocal(const LocalTrack& entry);
// Player thread. A copy of the track with its artists joined, and the marks looked up.
void SetNowPlayingFromOnline(const OnlineTrack& track);
// Empty record, begin -1, no marks.
void ClearNowPlaying();
// Looks the marks up again from the favourites and never-play-again lists (the mark workers call
// it after changing one). Any thread; takes those lists' locks, never while holding the record's.
void RefreshNowPlayingMarks();

// The entry's CUE begin, package and file name equal the record's (exact comparison). Any thread.
bool IsNowPlayingEntry(const LocalTrack& entry);
// A local file plays.
bool IsNowPlayingLocalFile();
// The joined artists; empty when there are none.
std::u16string GetNowPlayingArtists();
// UI thread: the width of the joined artists in the normal font, measured once per change;
// -1 when the text is empty or cannot be measured.
int GetNowPlayingArtistsWidth();
