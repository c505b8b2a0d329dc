#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "library/lists/ListItem.h"
#include "library/tags/TrackInfo.h"

// An entry of a local list: a file, a member of an archive, or a CUE range of a file, with its
// tags and the lyric and pictures chosen for it. Not locked: an entry held in a list is read and
// written under that list's lock. Copying copies everything, the item flags included.
class LocalTrack : public ListItem {
public:
    // The longest path MakePathAbsolute produces, in UTF-16 units.
    static constexpr std::size_t kMaxPathUnits = 4096;

    TrackInfo tags;
    std::int32_t beginMs = -1;  // -1: from the start of the file
    std::int32_t endMs = -1;    // -1: to the end of the file
    std::uint32_t stateFlags = 0;  // bit 0: failed to open
    std::int32_t lyricOffsetMs = 0;  // time shift of the entry's lyrics
    std::u16string package;   // the archive that holds the file; empty for a plain file
    std::u16string fileName;  // the full path, or the member's path inside the package
    std::u16string lyric;     // the lyric file chosen for the entry
    std::u16string albumPicture;
    std::u16string artistPicture;
    // The user unlinked the entry's lyric (lyric then empty): none is looked up, read from the tags
    // or downloaded for it, until a lyric is linked to it again.
    bool lyricUnlinked = false;

    // Entries are the same when begin, package and file name are equal (compared exactly), so the
    // CUE tracks of one file are different entries.
    bool SameItem(const LocalTrack& other) const {
        return beginMs == other.beginMs && package == other.package && fileName == other.fileName;
    }

    void SetFailed(bool failed) { stateFlags = failed ? (stateFlags | 1u) : (stateFlags & ~1u); }
    bool IsFailed() const { return (stateFlags & 1u) != 0; }

    // Tags cleared, begin and end -1, lyric offset 0, the five strings emptied, no lyric
    // unlinked; the state flags and the item flags stay.
    void Reset();

    // Makes the package (when there is one, else the file name) absolute: a path that neither
    // starts with "/" nor is a URL is resolved against `baseFolder` (the current folder when empty)
    // and normalised ("." and ".." folded). Left unchanged when empty or when the result would be
    // longer than kMaxPathUnits. Any thread.
    void MakePathAbsolute(std::u16string_view baseFolder = {});

    // The track object of a ".locallist" file: "title", "album", "artist", "filename", "package",
    // "lyric", "album_pic", "artist_pic" (strings), "begin", "end", "duration" (integers, ms),
    // "track_index", "track_total" (16-bit integers), "flag" (the tag flags), and "lyric_unlinked"
    // (true) only for an entry whose lyric the user unlinked: a key that older builds do not read,
    // so that they read the list as before (a lyric path of its own would be opened by them as a
    // file and offered for unlinking). A path whose name is not UTF-8 is kept exactly under its
    // key followed by "_bytes" too (JsonNameText.h). FromJson reads each key only when readable and
    // keeps the others.
    void FromJson(const Json::Value& object);
    void ToJson(Json::Value& object) const;
};
