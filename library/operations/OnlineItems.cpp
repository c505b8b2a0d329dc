#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/links/PlaybackLink.h"
#include "library/links/ServiceLink.h"
#include "library/operations/LibraryOperations.h"

namespace {

// The collection and list kind of a service list id; false for other ids.
bool ListTarget(IdKind idKind, std::uint8_t& kind, ListCollection*& collection) {
    switch (idKind) {
        case IdKind::Artist:
            kind = LIST_KIND_ARTIST_RADIO;
            collection = &gArtistRadios;
            return true;
        case IdKind::Album:
            kind = LIST_KIND_ALBUM;
            collection = &gAlbums;
            return true;
        case IdKind::Playlist:
            kind = LIST_KIND_PLAYLIST;
            collection = &gPlaylists;
            return true;
        case IdKind::Radio:
            kind = LIST_KIND_FEATURED_RADIO;
            collection = &gFeaturedRadios;
            return true;
        default:
            return false;
    }
}

// Moves the track to the end of the audition list and selects it there; `play` also makes the
// audition entry the current one of the playlists and plays the track.
void AddTrack(const OnlineTrack& item, bool play) {
    gTabs.SelectKind(LIST_KIND_PLAYLIST);
    const int audition = gPlaylists.FindDefault();
    if (audition >= 0) {
        gPlaylists.Select(audition);
        if (play) gPlaylists.SetFocusIndex(audition);
    }
    std::shared_ptr<OnlineList> list = GetDisplayedOnlineList();
    if (!list) return;
    OnlineTrack entry(item);
    entry.itemFlags = 0;
    list->Remove(entry);
    const int index = list->Add(entry, false);
    list->Select(index);
    if (play) PlayOnlineList(list, index);
}

void AddItem(const OnlineTrack& item, bool play) {
    // Only identifiers of the service's form enter the library (they become addresses and files).
    if (!HasServiceIdForm(item.track.id)) return;
    const IdKind idKind = ServiceIdKindOf(item.track.id);
    if (idKind == IdKind::Track) {
        AddTrack(item, play);
        return;
    }
    ListRef ref;
    ref.data = item.track.id;
    ref.name = item.track.name;
    ref.owner = item.owner;
    ListCollection* collection = nullptr;
    if (!ListTarget(idKind, ref.kind, collection)) return;
    collection->AddAndSelect(ref);
    gTabs.SelectKind(ref.kind);
    if (!play) return;
    if (PlaybackIsLastPlayedList(ref)) {
        PlaybackRequestPlay();
    } else {
        PlaybackPlayListRef(ref, -1);
    }
}

}  // namespace

void AddOnlineItem(const OnlineTrack& item) { AddItem(item, false); }
void AddOnlineItemAndPlay(const OnlineTrack& item) { AddItem(item, true); }
