/*
 * Keeps one table of callbacks for the whole program; SetFillingLink replaces it by a plain copy
 * without a lock, and the wrappers test each pointer before calling.
 */
#include "library/filling/FillingLink.h"

namespace {

// Plain function pointers (constant-initialised, nothing to destroy).
FillingLink gLink;

}  // namespace

void SetFillingLink(const FillingLink& link) { gLink = link; }

const FillingLink& GetFillingLink() { return gLink; }

bool ListArchiveMembers(std::u16string_view archive, std::vector<std::u16string>& names) {
    // Cleared first, so no old names remain without a lister.
    names.clear();
    return gLink.listArchiveMembers && gLink.listArchiveMembers(archive, names);
}

void FillingUiTick() {
    if (gLink.uiTick) gLink.uiTick();
}

bool FillingIsNowPlayingEntry(const LocalTrack& entry) { return gLink.isNowPlayingEntry && gLink.isNowPlayingEntry(entry); }
