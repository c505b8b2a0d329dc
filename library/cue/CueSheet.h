#pragma once

#include <string>
#include <vector>

#include "library/cue/CueTrack.h"

// A parsed CUE sheet: the sheet-level TITLE and PERFORMER, the last FILE seen, and the tracks in
// sheet order with their ranges worked out (see ParseCueSheet). Plain data, not locked.
struct CueSheet {
    std::u16string title;
    std::u16string performer;
    std::u16string currentFile;
    std::vector<CueTrack> tracks;

    void Clear() { *this = CueSheet(); }
};
