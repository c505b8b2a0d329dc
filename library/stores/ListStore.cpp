/*
 * Saves the user's entries of each collection, with its selection and focus, as JSON files and
 * restores them. Loading goes from the folder to one file, to its parsed document, and from there
 * each entry is routed by its type to a collection; saving runs the other way. The collections are
 * globals shared with the rest of the program, and a null collection stands for the tabs
 * throughout.
 */
#include "library/stores/ListStore.h"

#include <map>
#include <unordered_set>

#include "core/io/AtomicFile.h"
#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/settings/DataFolders.h"
#include "core/util/Log.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/links/ServiceLink.h"
#include "library/stores/DamagedFiles.h"

namespace {

// Pairs a file name with the collection it is saved from and whose cursor and focus it restores;
// null means the tabs.
struct StoreFile {
    const char16_t* name;
    ListCollection* collection;
};

const StoreFile kStores[] = {
    {u"ALBUM.DAT", &gAlbums},         {u"ARTIST.DAT", &gArtistRadios}, {u"ELEMENT.DAT", &gElementRadios},
    {u"KODDREL.DAT", &gKoddrelLists}, {u"LOCAL.DAT", &gLocalLists},    {u"PLAYLIST.DAT", &gPlaylists},
    {u"RADIO.DAT", &gFeaturedRadios}, {u"TAB.DAT", nullptr},
};

// The type text written for a kind, null for kinds that are not stored. RouteEntry must know each
// text given here, or saved entries would be dropped on the next load.
const char* TypeName(std::uint8_t kind) {
    switch (kind) {
        case LIST_KIND_ARTIST_RADIO: return "artist";
        case LIST_KIND_ALBUM: return "album";
        case LIST_KIND_PLAYLIST: return "playlist";
        case LIST_KIND_FEATURED_RADIO: return "radio";
        case LIST_KIND_ELEMENT_RADIO: return "element";
        case LIST_KIND_LOCAL: return "locallist";
        case LIST_KIND_KODDREL: return "koddrel";
        default: return nullptr;
    }
}

// The kind and collection an entry of that type goes to; false for an unknown type.
bool RouteEntry(const std::string& type, const std::u16string& data, std::uint8_t& kind, ListCollection*& target) {
    struct Route {
        const char* type;
        std::uint8_t kind;
        ListCollection* collection;
    };
    static const Route routes[] = {
        {"album", LIST_KIND_ALBUM, &gAlbums},
        {"artist", LIST_KIND_ARTIST_RADIO, &gArtistRadios},
        {"element", LIST_KIND_ELEMENT_RADIO, &gElementRadios},
        {"koddrel", LIST_KIND_KODDREL, &gKoddrelLists},
        {"locallist", LIST_KIND_LOCAL, &gLocalLists},
        {"playlist", LIST_KIND_PLAYLIST, &gPlaylists},
    };
    // These types settle the collection by themselves; "radio" is left out because it needs a look
    // at the data.
    for (const Route& route : routes) {
        if (type == route.type) {
            kind = route.kind;
            target = route.collection;
            return true;
        }
    }
    if (type != "radio") return false;
    // A "radio" entry is sorted by the id in its data. One with an artist id gets the artist radio
    // kind and goes to gArtistRadios, so a later save gives it the type "artist".
    switch (ServiceIdKindOf(data)) {
        case IdKind::Artist:
            kind = LIST_KIND_ARTIST_RADIO;
            target = &gArtistRadios;
            return true;
        case IdKind::Radio:
            kind = LIST_KIND_FEATURED_RADIO;
            target = &gFeaturedRadios;
            return true;
        default:
            kind = LIST_KIND_ELEMENT_RADIO;
            target = &gElementRadios;
            return true;
    }
}

// The kind is exactly one unit in front of the data, so equal data under two kinds gives two keys:
// kind 2 with data "5" is the unit 2 followed by "5". Name and owner take no part, so entries
// differing just in those count as equal.
std::u16string EntryKey(const ListRef& ref) { return std::u16string(1, static_cast<char16_t>(ref.kind)) + ref.data; }

// Adds store entries without the quadratic cost of one unique test per entry: the keys of each
// target collection are gathered once, then kept up to date.
class EntryAdder {
public:
    // The first entry for a collection takes a snapshot of its keys; later ones cost one set
    // lookup each. Entries put into the collection by other code after that are not seen, so an
    // adder should live no longer than one load.
    void Add(ListCollection& collection, const ListRef& ref) {
        auto found = keys_.find(&collection);
        if (found == keys_.end()) {
            std::unordered_set<std::u16string> keys;
            for (const ListRef& entry : collection.Snapshot()) keys.insert(EntryKey(entry));
            found = keys_.emplace(&collection, std::move(keys)).first;
        }
        // The insert tells whether the key was new, so a duplicate within the file is dropped just
        // like one already in the collection.
        if (found->second.insert(EntryKey(ref)).second) collection.Add(ref, false);
    }

private:
    std::map<ListCollection*, std::unordered_set<std::u16string>> keys_;
};

// A stored selection is taken when it names an entry that can be selected; one that names a
// separator (as an older build stored after the last user list was deleted) becomes the nearest
// list, so the list side is never left blank. An index out of range selects nothing.
void SelectStored(ListCollection& collection, int index) {
    // The range is checked first, so SelectNearest is not asked about an index the collection does
    // not have. A negative answer means it found nothing to select, and the selection is then
    // cleared.
    if (index >= 0 && index < collection.Size() && collection.SelectNearest(index) >= 0) return;
    collection.Select(-1);
}

std::u16string Join(std::u16string_view folder, std::u16string_view file) {
    return std::u16string(folder) + std::u16string(file);
}

}  // namespace

// The collection passed in takes the cursor and focus and does not limit where entries go. Entries
// are added to what the collections already hold, nothing is cleared first.
bool LoadListStoreFromJson(const Json::Value& document, ListCollection* collection) {
    if (!document.isObject()) return false;
    std::int32_t index = 0;
    if (!collection) {
        // A missing or unreadable key leaves the tabs' present selection or focus alone, and the
        // document still counts as read.
        if (JsonGetInt(JsonMember(document, "tab_cursor"), index)) SelectStored(gTabs, index);
        if (JsonGetInt(JsonMember(document, "tab_focus"), index)) gTabs.SetFocusIndex(index);
        return true;
    }
    const Json::Value& entries = JsonMember(document, "data");
    if (!entries.isArray()) return false;
    EntryAdder adder;
    int taken = 0;
    for (const Json::Value& element : entries) {
        // Counts every element, skipped ones included. With a cap of 100000 the first 100000 are
        // looked at and the next one ends the loop.
        if (taken++ == kMaxStoreEntries) break;
        ListRef ref;
        std::string type;
        if (!element.isObject() || !JsonMember(element, "type").isString() ||
            !JsonGetString(JsonMember(element, "type"), type)) {
            continue;
        }
        // The results are not checked: an entry lacking a name or data is still taken, with that
        // field as a new ListRef has it.
        JsonGetWString(JsonMember(element, "name"), ref.name);
        JsonGetWString(JsonMember(element, "data"), ref.data);
        ref.owner.FromJson(JsonMember(element, "owner"));
        ListCollection* target = nullptr;
        if (!RouteEntry(type, ref.data, ref.kind, target)) continue;
        adder.Add(*target, ref);
    }
    // Must follow the loop, since the index refers to the filled collection; before it, a stored
    // index could be out of range and select nothing.
    if (JsonGetInt(JsonMember(document, "cursor"), index)) SelectStored(*collection, index);
    if (JsonGetInt(JsonMember(document, "focus"), index)) collection->SetFocusIndex(index);
    return true;
}

bool LoadListStore(std::u16string_view folder, std::u16string_view file, ListCollection* collection) {
    if (folder.empty()) return false;
    const std::u16string path = Join(folder, file);
    Json::Value document;
    if (!LoadJsonFile(document, path)) {
        // A load also fails for a missing or empty file, and there is nothing to keep then; just a
        // file with bytes in it is moved.
        if (HasFileContent(path)) SetAsideDamagedFile(path);
        return false;
    }
    if (LoadListStoreFromJson(document, collection)) return true;
    // The file parsed but has the wrong shape, so it surely has content and needs no size check.
    SetAsideDamagedFile(path);
    return false;
}

bool LoadListStore(std::u16string_view file, ListCollection* collection) {
    std::u16string folder;
    return GetLocalFolder(folder) && LoadListStore(folder, file, collection);
}

Json::Value ListStoreToJson(const ListCollection* collection) {
    Json::Value document(Json::objectValue);
    if (!collection) {
        document["tab_cursor"] = Json::Value(gTabs.FirstSelectedIndex());
        document["tab_focus"] = Json::Value(gTabs.GetFocusIndex());
        return document;
    }
    Json::Value& entries = document["data"];
    entries = Json::Value(Json::arrayValue);
    {
        // Held over the whole walk, as GetAtUnlocked leaves the locking to its caller and the
        // references into the list must stay valid. The block ends before the selection and focus
        // are read.
        ByteLockGuard guard(collection->Lock());
        // Starts at the last fixed index itself, or at 0 when there is none (negative); whether
        // that entry is stored is left to the IsUserList test.
        const int first = collection->GetLastFixedIndex() < 0 ? 0 : collection->GetLastFixedIndex();
        for (int i = first; i < collection->Size(); ++i) {
            const ListRef& ref = collection->GetAtUnlocked(i);
            const char* type = TypeName(ref.kind);
            // Built-in entries and separators are never stored.
            if (!type || !ref.IsUserList()) continue;
            Json::Value& entry = entries.append(Json::Value(Json::objectValue));
            JsonSetWString(ref.name, entry["name"]);
            JsonSetWString(ref.data, entry["data"]);
            ref.owner.ToJson(entry["owner"]);
            entry["type"] = Json::Value(type);
        }
    }
    // An index into the whole collection, built-in entries included, not into the "data" array.
    document["cursor"] = Json::Value(collection->FirstSelectedIndex());
    document["focus"] = Json::Value(collection->GetFocusIndex());
    return document;
}

bool SaveListStore(std::u16string_view folder, std::u16string_view file, const ListCollection* collection) {
    if (folder.empty()) return false;
    return SaveJsonFile(ListStoreToJson(collection), Join(folder, file), FileAccess::Private);
}

bool SaveListStore(std::u16string_view file, const ListCollection* collection) {
    std::u16string folder;
    return GetLocalFolder(folder) && SaveListStore(folder, file, collection);
}

void LoadListStores(std::u16string_view folder) {
    // Saves killed before their rename leave their temporary files; nothing saves here yet.
    if (const int removed = RemoveLeftoverTemporaryFiles(folder)) {
        LogLine("removed %d unfinished save%s from the local folder", removed, removed == 1 ? "" : "s");
    }
    // Each result is ignored on purpose of the loop going on: a missing or damaged store does not
    // keep the others from loading.
    for (const StoreFile& store : kStores) LoadListStore(folder, store.name, store.collection);
}

void LoadListStores() {
    std::u16string folder;
    if (GetLocalFolder(folder)) LoadListStores(folder);
}

bool SaveListStores() {
    std::u16string folder;
    if (!GetLocalFolder(folder)) return false;
    bool ok = true;
    // The save stands before "&& ok" so that it runs even after a failure. If ARTIST.DAT fails,
    // ELEMENT.DAT and the rest are still written and the result is false.
    for (const StoreFile& store : kStores) ok = SaveListStore(folder, store.name, store.collection) && ok;
    return ok;
}

bool SaveElementStore() { return SaveListStore(u"ELEMENT.DAT", &gElementRadios); }
bool SaveLocalStore() { return SaveListStore(u"LOCAL.DAT", &gLocalLists); }

bool SaveLibrary() {
    bool ok = SaveListStores();
    // Called before the "&&" as well, so failed stores do not stop the open lists from being
    // saved.
    ok = SaveLocalLists() && ok;
    ok = SaveOnlineLists() && ok;
    SaveRadios();
    return ok;
}
