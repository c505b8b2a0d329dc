/*
 * Holds the library's list collections as globals, one for each role, and fills, searches and
 * empties them. BuildDefaultLists sets the order: the built-in entries go in first, because that
 * step clears the collections it fills, then the stored lists and marks, and last a default
 * selection. FindListCollection goes from a list reference to the collection that holds it.
 * ClearLibrary empties the collections and closes the open lists.
 */
#include "library/collections/Collections.h"

#include "core/util/PathParts.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/links/ServiceLink.h"
#include "library/lists/MarkedLists.h"
#include "library/playlists/LocalListFile.h"
#include "library/stores/ListStore.h"

ListCollection gTabs(CollectionRole::Tabs);
ListCollection gAlbums(CollectionRole::Albums);
ListCollection gArtistRadios(CollectionRole::ArtistRadios);
ListCollection gElementRadios(CollectionRole::ElementRadios);
ListCollection gKoddrelLists(CollectionRole::KoddrelLists);
ListCollection gLocalLists(CollectionRole::LocalLists);
ListCollection gPlaylists(CollectionRole::Playlists);
ListCollection gFeaturedRadios(CollectionRole::FeaturedRadios);

namespace {

ListRef MakeRef(std::uint8_t kind, std::uint8_t sub, std::u16string_view name, std::u16string_view data) {
    ListRef ref;
    ref.kind = kind;
    ref.sub = sub;
    ref.name = name;
    ref.data = data;
    return ref;
}

void Append(ListCollection& collection, const ListRef& ref) { collection.Add(ref, false); }

// Works from the data alone: a service id decides first, then the locallist extension; whatever is
// left counts as an element radio.
std::uint8_t ResolveKind(const ListRef& ref) {
    switch (ServiceIdKindOf(ref.data)) {
        case IdKind::Artist: return LIST_KIND_ARTIST_RADIO;
        case IdKind::Album: return LIST_KIND_ALBUM;
        case IdKind::Playlist: return LIST_KIND_PLAYLIST;
        case IdKind::Radio: return LIST_KIND_FEATURED_RADIO;
        default: break;
    }
    return HasExtension(ref.data, u"locallist") ? LIST_KIND_LOCAL : LIST_KIND_ELEMENT_RADIO;
}

ListCollection* CollectionOfKind(std::uint8_t kind) {
    switch (kind) {
        case LIST_KIND_ARTIST_RADIO: return &gArtistRadios;
        case LIST_KIND_ALBUM: return &gAlbums;
        case LIST_KIND_PLAYLIST: return &gPlaylists;
        case LIST_KIND_FEATURED_RADIO: return &gFeaturedRadios;
        case LIST_KIND_ELEMENT_RADIO: return &gElementRadios;
        case LIST_KIND_LOCAL: return &gLocalLists;
        case LIST_KIND_KODDREL: return &gKoddrelLists;
        // Separators and unknown kinds belong to no collection.
        default: return nullptr;
    }
}

}  // namespace

ListCollection* FindListCollection(ListRef& ref) {
    // The high bit marks a kind still to be worked out. The result is written back into the
    // caller's reference, so the caller sees the resolved kind even when the lookup then finds
    // nothing.
    if (ref.kind & 0x80) ref.kind = ResolveKind(ref);
    ListCollection* collection = CollectionOfKind(ref.kind);
    if (collection && collection->IndexOf(ref) >= 0) return collection;
    // Null both for a kind without a collection and for a list its collection does not hold.
    return nullptr;
}

void AddBuiltInEntries() {
    // Each collection is cleared before it is filled, so a repeated call does not double the
    // entries.
    gTabs.Clear();
    Append(gTabs, MakeRef(LIST_KIND_LOCAL, LIST_SUB_USER, u"本地列表", u""));
    Append(gTabs, MakeRef(LIST_KIND_SEPARATOR, LIST_SUB_USER, u"", u""));
    Append(gTabs, MakeRef(LIST_KIND_PLAYLIST, LIST_SUB_USER, u"在线列表", u""));
    Append(gTabs, MakeRef(LIST_KIND_ALBUM, LIST_SUB_USER, u"专辑", u""));
    Append(gTabs, MakeRef(LIST_KIND_ARTIST_RADIO, LIST_SUB_USER, u"艺人电台", u""));
    Append(gTabs, MakeRef(LIST_KIND_ELEMENT_RADIO, LIST_SUB_USER, u"元素电台", u""));
    Append(gTabs, MakeRef(LIST_KIND_FEATURED_RADIO, LIST_SUB_USER, u"精选电台", u""));

    gLocalLists.Clear();
    Append(gLocalLists, MakeRef(LIST_KIND_LOCAL, LIST_SUB_DEFAULT, u"默认", kDefaultLocalListFileName));
    Append(gLocalLists, MakeRef(LIST_KIND_SEPARATOR, LIST_SUB_USER, u"", u""));
    // Indexes 0 and 1 are the default list and its separator; entries added later follow from 2.
    gLocalLists.SetLastFixedIndex(1);

    gPlaylists.Clear();
    Append(gPlaylists, MakeRef(LIST_KIND_PLAYLIST, LIST_SUB_DEFAULT, u"试听", u"audition.playlist"));
    Append(gPlaylists, MakeRef(LIST_KIND_SEPARATOR, LIST_SUB_USER, u"", u""));
    Append(gPlaylists, MakeRef(LIST_KIND_PLAYLIST, LIST_SUB_FAVORITES, u"喜欢", u"favorite.playlist"));
    Append(gPlaylists, MakeRef(LIST_KIND_PLAYLIST, LIST_SUB_BANNED, u"不再播放", u"banned.playlist"));
    Append(gPlaylists, MakeRef(LIST_KIND_SEPARATOR, LIST_SUB_USER, u"", u""));
    // Five entries were appended, so the last fixed one is index 4. This number must change along
    // with the entries above.
    gPlaylists.SetLastFixedIndex(4);
}

void BuildDefaultLists() {
    // 1-3. The tabs and the built-in lists.
    AddBuiltInEntries();
    // 4. What the user added, then the marks.
    LoadListStores();
    LoadFavoriteAndBannedLists();
    // 5. Something selected in the two collections with built-in lists.
    if (gLocalLists.FirstSelectedIndex() < 0) gLocalLists.Select(0);
    // A negative index means nothing is selected, so a selection made while loading is kept. Entry
    // 0 is the one AddBuiltInEntries appended first.
    if (gPlaylists.FirstSelectedIndex() < 0) gPlaylists.Select(0);
    // The start read the default list ahead; whatever of it the selection did not take goes.
    DropLocalListFileReadAhead();
}

void ClearLibrary() {
    for (ListCollection* collection : {&gTabs, &gAlbums, &gArtistRadios, &gElementRadios, &gKoddrelLists,
                                       &gLocalLists, &gPlaylists, &gFeaturedRadios}) {
        collection->Clear();
        // Reset after Clear, so that an emptied collection is not left marked as changed.
        collection->SetModified(false);
    }
    CloseLocalLists();
    CloseOnlineLists();
    CloseRadios();
    gBannedList.Reset();
    gFavoriteList.Reset();
}
