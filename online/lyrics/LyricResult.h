#pragma once

#include <cstdint>
#include <string>

#include "library/lists/ListItem.h"

// One candidate of a lyric server search: the track it belongs to, where its lyric, album cover
// and artist picture are, and who made the lyric. Not locked: a result held in gLyricResults is
// read and written under the lyric lock, copies belong to their thread.
class LyricResult : public ListItem {
public:
    std::u16string album;   // trimmed
    std::u16string artist;  // trimmed
    std::u16string title;   // trimmed
    std::string albumCoverUrl;
    std::string artistImageUrl;
    std::string lyricUrl;  // empty for a result without lyric
    std::u16string editor;
    std::int32_t length = -1;  // as the server gives it; -1 unknown

    // Two results are the same source when all three addresses are equal; the texts do not count.
    bool SameItem(const LyricResult& other) const {
        return lyricUrl == other.lyricUrl && albumCoverUrl == other.albumCoverUrl &&
               artistImageUrl == other.artistImageUrl;
    }
};
