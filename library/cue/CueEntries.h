#pragma once

#include <string_view>

#include "library/cue/CueTrack.h"

class LocalList;

// Adding the tracks of a CUE sheet to a local list. Called by the list filling workers (and tests)
// on a worker thread; each takes the list's lock itself, so it must not be held by the caller.

// Reads the sheet (`sheetPath`, inside `package` when that is not empty) and adds its tracks.
// With `audioFile` (a sheet embedded in that file's tags, or the companion sheet found beside it)
// every track is added for that file, except that a sheet file (".cue") naming several FILEs
// adds each track for its own FILE (CueTrack::ResolveFile; unresolved ones are skipped). Without
// an audio file every track whose FILE resolves is added for the resolved file. Embedded sheets
// should be registered as memory files whose names do not end in ".cue".
// Returns the index of the first entry added or found, -1 when none (also when the sheet path is
// empty or the sheet cannot be read).
int AddCueSheet(LocalList& list, std::u16string_view package, std::u16string_view audioFile,
                std::u16string_view sheetPath);

// Adds one track for `file` (inside `package` when not empty) with the sheet's title as album:
// begin = start, end = end; the duration is end - start, or for the last track of a file the
// file's duration (probed through CueMediaLink) minus the start, the end becoming that duration.
// A track without title is called "Track NN/NN" (number, total) and, when the album is empty too,
// the album becomes the file's title. When an entry with the same begin, file and package exists
// nothing is added. Returns the entry's index, -1 when the file is empty.
int AddCueTrackEntry(LocalList& list, std::u16string_view file, std::u16string_view package,
                     std::u16string_view album, const CueTrack& track);
