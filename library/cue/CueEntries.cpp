/*
 * Turns the tracks of a cue sheet into entries of a local list, each one a time range of an audio
 * file. AddCueSheet parses the sheet and settles which file each track cuts, then AddCueTrackEntry
 * fills in the tags and times and adds the entry. Both give an index into the list, or -1 when
 * nothing could be added.
 */
#include "library/cue/CueEntries.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "library/cue/CueMediaLink.h"
#include "library/cue/CueParser.h"
#include "library/cue/CuePaths.h"
#include "library/lists/LocalList.h"

namespace {

std::u16string TrackTitle(std::int16_t number, std::int16_t total) {
    char text[32];
    // Track 3 of 12 gives "Track 03/12". Even two values of -32768 make only 19 characters, so the
    // text fits.
    std::snprintf(text, sizeof text, "Track %02d/%02d", number, total);
    std::u16string out;
    for (const char* p = text; *p; ++p) out.push_back(static_cast<char16_t>(*p));
    return out;
}

std::uint16_t TagNumber(std::int16_t value) { return value > 0 ? static_cast<std::uint16_t>(value) : 0; }

std::int32_t ClampMs(std::int64_t ms) {
    // Clamped while still 64 bits wide, since a longer length would not fit the entry's field: -5
    // becomes 0 and 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::int32_t>::max()));
}

// Whether the sheet names more than one FILE.
bool HasSeveralFiles(const CueSheet& sheet) {
    // A set, so several tracks that name the same file count as one.
    std::set<std::u16string> files;
    for (const CueTrack& t : sheet.tracks) files.insert(t.file);
    return files.size() > 1;
}

}  // namespace

int AddCueSheet(LocalList& list, std::u16string_view package, std::u16string_view audioFile,
                std::u16string_view sheetPath) {
    if (sheetPath.empty()) return -1;
    CueSheet sheet;
    if (!ParseCueSheet(sheet, sheetPath, package)) return -1;
    // A companion sheet that names several files cuts each of them, not just the one it was
    // found beside; a sheet inside the tags belongs to its file whatever its FILE lines say.
    const bool ownFiles = audioFile.empty() || (HasExtension(CueLowerAscii(sheetPath), u"cue") && HasSeveralFiles(sheet));
    int first = -1;
    for (const CueTrack& track : sheet.tracks) {
        std::u16string file;
        if (!ownFiles) {
            file = audioFile;
        } else if (!track.ResolveFile(sheetPath, file)) {
            // A track whose file cannot be resolved is skipped alone; the rest of the sheet is
            // still added.
            continue;
        }
        const int index = AddCueTrackEntry(list, file, package, sheet.title, track);
        // The index of an entry already in the list counts too, so adding a sheet again still
        // gives its first track.
        if (first < 0 && index >= 0) first = index;
    }
    return first;
}

int AddCueTrackEntry(LocalList& list, std::u16string_view file, std::u16string_view package,
                     std::u16string_view album, const CueTrack& track) {
    if (file.empty()) return -1;
    LocalTrack entry;
    entry.fileName = file;
    entry.package = package;
    entry.MakePathAbsolute();
    entry.beginMs = track.startMs;
    // Looked up with only file, package and start filled in, ahead of the length probe, so a track
    // already listed costs no probe and keeps its tags.
    const int existing = list.IndexOf(entry);
    if (existing >= 0) return existing;

    entry.tags.title = track.title;
    entry.tags.artist = track.performer;
    entry.tags.album = album;
    entry.tags.trackNumber = TagNumber(track.number);
    entry.tags.trackTotal = TagNumber(track.total);
    entry.endMs = track.endMs;
    if (track.startMs < track.endMs) {
        entry.tags.durationMs = track.endMs - track.startMs;
    } else {
        // The last track of its file runs to the file's end: ask the player for the length.
        std::int64_t length = 0;
        if (CueProbeDurationMs(entry.fileName, entry.package, length)) {
            entry.endMs = ClampMs(length);
            const std::int64_t start = std::max<std::int64_t>(track.startMs, 0);
            // With a length of 200000, a start of 180000 leaves 20000. A start at or past the end
            // gives the whole length instead of zero or a negative value.
            entry.tags.durationMs = ClampMs(start < length ? length - start : length);
        } else {
            entry.tags.durationMs = 0;
        }
    }
    if (entry.tags.title.empty()) {
        entry.tags.title = TrackTitle(track.number, track.total);
        // The file's title stands in for the album only when the track had no title either.
        if (entry.tags.album.empty()) entry.tags.album = NameForDisplay(GetFileTitle(entry.fileName));
    }
    return list.Add(entry, true);
}
