/*
 * Keeps the favourites and banned lists and tests a track id by looking up a probe entry that
 * carries just that id.
 */
#include "library/lists/MarkedLists.h"

OnlineList gFavoriteList;
OnlineList gBannedList;

namespace {

bool HoldsTrack(const OnlineList& list, std::u16string_view trackId) {
    if (trackId.empty()) return false;
    OnlineTrack probe;
    probe.track.id = trackId;
    return list.IndexOf(probe) >= 0;
}

}  // namespace

void LoadFavoriteAndBannedLists() {
    // Load takes no argument, so the ids have to be in place first.
    gFavoriteList.SetId(u"favorite.playlist");
    gBannedList.SetId(u"banned.playlist");
    gFavoriteList.Load();
    gBannedList.Load();
}

bool IsFavourite(std::u16string_view trackId) { return HoldsTrack(gFavoriteList, trackId); }
bool IsBanned(std::u16string_view trackId) { return HoldsTrack(gBannedList, trackId); }
