/*
 * Finds the audio a track refers to, on disk or among archive member names. Both look-ups first
 * try the file as the sheet names it, then fall back to a known audio file with the same title in
 * the sheet's folder. ResolveMember works on the given names alone, while ResolveFile asks the
 * file system.
 */
#include "library/cue/CueTrack.h"

#include <algorithm>

#include "core/io/FileSize.h"
#include "core/io/LegacyNamedFile.h"
#include "core/util/PathParts.h"
#include "library/cue/CueFiles.h"
#include "library/cue/CueMediaLink.h"
#include "library/cue/CuePaths.h"

namespace {

// The track's file as a path: "\" read as "/", absolute ones kept, others joined to `folder`.
std::u16string TrackPath(std::u16string_view file, std::u16string_view folder) {
    const std::u16string slashed = CueSlashes(file);
    if (CueIsAbsolute(slashed)) return slashed;
    return CueJoinPath(folder, slashed);
}

}  // namespace

bool CueTrack::ResolveFile(std::u16string_view sheetPath, std::u16string& out) const {
    out.clear();
    if (file.empty() || !HasExtension(CueLowerAscii(sheetPath), u"cue")) return false;
    const std::u16string folder = GetFolderPart(sheetPath);
    // A sheet read in the legacy code page names files by characters that a Windows archive
    // extracted in the C locale left as legacy bytes on disk: the file is looked for by those too.
    const std::u16string candidate = FindLegacyNamedFile(TrackPath(file, folder));
    std::int64_t size = 0;
    // The size itself is not used; obtaining it shows that the file exists.
    if (!candidate.empty() && CueIsAudioPath(candidate) && TryGetFileSize(candidate, size)) {
        out = candidate;
        return true;
    }
    const std::u16string title = GetFileTitle(CueSlashes(file));
    // The fallback searches the sheet's own folder: for /m/a.cue and FILE CD1/Album.wav it tries
    // /m/Album.* and then the title's legacy spelling.
    for (const std::u16string& name : {title, LegacyNameOnDisk(title)}) {
        if (name.empty()) continue;
        std::u16string pattern = folder + name + u".*";
        if (FindAudioByPattern(pattern)) {
            // On success FindAudioByPattern has replaced the pattern with the path it found.
            out = pattern;
            return true;
        }
    }
    return false;
}

bool CueTrack::ResolveMember(std::u16string_view sheetMember, std::u16string& out,
                             const std::vector<std::u16string>& members) const {
    out.clear();
    if (file.empty()) return false;
    const std::u16string folder = GetFolderPart(CueSlashes(sheetMember));
    const std::u16string slashed = CueSlashes(file);
    const std::u16string candidate = CueIsAbsolute(slashed) ? slashed : CueJoinPath(folder, slashed);
    if (!candidate.empty() && CueIsAudioPath(candidate)) {
        for (const std::u16string& member : members) {
            if (CueEqualsNoCase(CueSlashes(member), candidate)) {
                out = member;
                return true;
            }
        }
    }
    const std::u16string prefix = folder + GetFileTitle(slashed) + u".";
    const std::u16string* best = nullptr;
    std::u16string bestKey;
    for (const std::u16string& member : members) {
        const std::u16string name = CueSlashes(member);
        if (!CueStartsWithNoCase(name, prefix) || !CueIsAudioPath(name)) continue;
        std::u16string key = CueLowerAscii(name);
        // Keeps the smallest name in one scan instead of sorting: Album.ape wins over Album.flac.
        // Names that differ only in case are ordered by exact spelling, so the choice does not
        // depend on the order of the members.
        if (!best || key < bestKey || (key == bestKey && member < *best)) {
            // Points into members, which must stay unchanged until the copy into out.
            best = &member;
            bestKey = std::move(key);
        }
    }
    if (!best) return false;
    out = *best;
    return true;
}
