// AddArchive: the CUE sheets and audio members of a ZIP or RAR archive.

#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/util/PathParts.h"
#include "library/cue/CueEntries.h"
#include "library/cue/CueMediaLink.h"
#include "library/cue/CueParser.h"
#include "library/filling/FillingLink.h"
#include "library/filling/ListFilling.h"
#include "library/lists/LocalList.h"

namespace {

// The most members one archive contributes; the rest of a forged directory is ignored.
constexpr std::size_t kMaxArchiveMembers = 100000;

// Keeps the earliest valid index: results of -1, 7 and 8 leave first at 7.
void KeepFirst(int& first, int index) {
    if (first < 0 && index >= 0) first = index;
}

}  // namespace

// Sorts the members into sheets and audio before adding anything, because a sheet's tracks are
// resolved against the full audio list, wherever the sheet stands in the archive. Sheets go first,
// then the audio members. Gives the first valid index, or -1 when nothing was added.
int AddArchiveMembers(LocalList& list, std::u16string_view archive, const std::vector<std::u16string>& members) {
    std::vector<std::u16string> sheets, audio;
    for (const std::u16string& name : members) {
        // Only sheets and audio count towards the limit; other members are passed over.
        if (sheets.size() + audio.size() >= kMaxArchiveMembers) break;
        if (HasExtension(name, u"cue")) {
            sheets.push_back(name);
        } else if (CueIsAudioPath(name)) {
            audio.push_back(name);
        }
    }
    int first = -1;
    // 1.
    for (const std::u16string& sheetMember : sheets) {
        // Entries already added stay in the list, and the caller still gets the first of them.
        if (IsFillingStopped()) return first;
        CueSheet sheet;
        if (!ParseCueSheet(sheet, sheetMember, archive)) continue;
        for (const CueTrack& track : sheet.tracks) {
            std::u16string member;
            // A track whose audio member cannot be resolved is skipped without giving up the rest
            // of the sheet.
            if (!track.ResolveMember(sheetMember, member, audio)) continue;
            KeepFirst(first, AddCueTrackEntry(list, member, archive, sheet.title, track));
        }
    }
    // 2.
    for (const std::u16string& member : audio) {
        if (IsFillingStopped()) return first;
        KeepFirst(first, AddAudioFile(list, member, archive));
    }
    // 3.
    return first;
}

int AddArchive(LocalList& list, std::u16string_view archive) {
    {
        // Only tests that the archive opens; the block ends its life before the lister runs.
        FileSource file;
        if (!file.Open(archive)) return -1;
    }
    std::vector<std::u16string> members;
    if (!ListArchiveMembers(archive, members)) return -1;
    return AddArchiveMembers(list, archive, members);
}
