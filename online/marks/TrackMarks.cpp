#include "online/marks/TrackMarks.h"

#include <string>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/RadioSlots.h"
#include "library/lists/MarkedLists.h"
#include "online/service/ServiceIds.h"
#include "platform/Messages.h"

namespace {

// The play source of a radio (GetPlaySource).
constexpr int kRadioPlaySource = 3;

OnlineTrack MarkRecord(std::u16string_view trackId) {
    OnlineTrack record;
    record.track.id = trackId;
    return record;
}

// Caller holds no list lock.
void InsertFront(OnlineList& list, std::u16string_view trackId) {
    const OnlineTrack record = MarkRecord(trackId);
    if (list.IndexOf(record) >= 0) return;
    list.Insert(0, record);
}

// Caller holds no list lock.
void RemoveAll(OnlineList& list, std::u16string_view trackId) {
    const OnlineTrack record = MarkRecord(trackId);
    // Each round removes one; a list holds at most as many copies as it has entries.
    for (int left = list.Size(); left >= 0 && list.IndexOf(record) >= 0; --left) list.Remove(record);
}

// The id of the online track that plays; empty for a local file or when nothing plays.
std::u16string PlayingOnlineTrackId() { return NowPlayingSnapshot().track.track.id; }

void PostListChanged() { platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LIST_CHANGED, 0); }

}  // namespace

void AddBanned(std::u16string_view trackId) {
    if (GetServiceIdKind(trackId) < 0) return;
    InsertFront(gBannedList, trackId);
    if (IsFavourite(trackId)) RemoveFavourite(trackId);
    RefreshNowPlayingMarks();
}

void RemoveBanned(std::u16string_view trackId) {
    if (trackId.empty()) return;
    RemoveAll(gBannedList, trackId);
    RefreshNowPlayingMarks();
}

void AddFavourite(std::u16string_view trackId) {
    if (trackId.empty()) return;
    InsertFront(gFavoriteList, trackId);
    if (IsBanned(trackId)) RemoveBanned(trackId);
    RefreshNowPlayingMarks();
}

void RemoveFavourite(std::u16string_view trackId) {
    if (trackId.empty()) return;
    RemoveAll(gFavoriteList, trackId);
    RefreshNowPlayingMarks();
}

void ToggleBanCurrentTrack() {
    const std::u16string id = PlayingOnlineTrackId();
    if (id.empty()) return;
    if (IsBanned(id)) {
        RemoveBanned(id);
    } else {
        AddBanned(id);
        if (GetPlaySource() == kRadioPlaySource && GetCurrentRadio() != nullptr) RequestNext();
    }
    PostListChanged();
}

void ToggleFavouriteCurrentTrack() {
    const std::u16string id = PlayingOnlineTrackId();
    if (id.empty()) return;
    if (IsFavourite(id)) {
        RemoveFavourite(id);
    } else {
        AddFavourite(id);
    }
    PostListChanged();
}
