/*
 * Rebuilds the library's collections in memory from a data folder and prints them as JSON.
 * RunLibrary adds the built-in entries, reads the stores through ReadStore, and only then prints
 * the collections through CollectionJson. Last it follows the entries of gLocalLists to their
 * files with LocalListJson. The collections are globals, so loading must be finished before
 * printing starts. A missing or damaged file becomes a state word in the output and does not end
 * the run.
 */
#include <iostream>
#include <string>

#include "core/io/FileSize.h"
#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/links/ServiceLink.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"
#include "library/stores/ListStore.h"
#include "online/service/ServiceIds.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// Ties a store file to the global collection it fills and to the key that collection is printed
// under.
struct StoreName {
    const char* key;
    const char16_t* file;
    ListCollection* collection;
};

// Walked twice by RunLibrary, once to load and once to print. TAB.DAT is read apart from it, with
// no collection passed.
const StoreName kStores[] = {
    {"albums", u"ALBUM.DAT", &gAlbums},
    {"artist_radios", u"ARTIST.DAT", &gArtistRadios},
    {"element_radios", u"ELEMENT.DAT", &gElementRadios},
    {"koddrel_lists", u"KODDREL.DAT", &gKoddrelLists},
    {"local_lists", u"LOCAL.DAT", &gLocalLists},
    {"playlists", u"PLAYLIST.DAT", &gPlaylists},
    {"featured_radios", u"RADIO.DAT", &gFeaturedRadios},
};

Json::Value CollectionJson(const ListCollection& collection) {
    Json::Value out(Json::objectValue);
    Json::Value& entries = out["entries"];
    // Set to an array at once, so an empty collection prints [] and not null.
    entries = Json::Value(Json::arrayValue);
    for (const ListRef& ref : collection.Snapshot()) {
        Json::Value& entry = entries.append(Json::Value(Json::objectValue));
        entry["kind"] = ref.kind;
        entry["sub"] = ref.sub;
        JsonSetWString(ref.name, entry["name"]);
        JsonSetWString(ref.data, entry["data"]);
        // An entry whose owner has no id gets no "owner" member at all.
        if (!ref.owner.id.empty()) ref.owner.ToJson(entry["owner"]);
    }
    out["cursor"] = collection.FirstSelectedIndex();
    out["focus"] = collection.GetFocusIndex();
    out["last_fixed"] = collection.GetLastFixedIndex();
    return out;
}

// Reads a store without the program's side effects (nothing is moved or written):
// "missing", "damaged" or "read".
const char* ReadStore(const std::u16string& path, ListCollection* collection) {
    Json::Value document;
    std::int64_t size = 0;
    // A failed load does not say why, so the size decides: a file with bytes in it is "damaged",
    // while an absent file and one of 0 bytes both count as "missing".
    if (!LoadJsonFile(document, path)) return TryGetFileSize(path, size) && size > 0 ? "damaged" : "missing";
    return LoadListStoreFromJson(document, collection) ? "read" : "damaged";
}

// The tracks of one local list file, read without side effects.
Json::Value LocalListJson(const std::u16string& path) {
    Json::Value out(Json::objectValue);
    Json::Value document;
    if (!LoadJsonFile(document, path)) {
        std::int64_t size = 0;
        // Unlike in ReadStore, a file of 0 bytes has its own state here, "empty". None of these
        // three states comes with "tracks" or "focus".
        out["state"] = TryGetFileSize(path, size) ? (size > 0 ? "damaged" : "empty") : "missing";
        return out;
    }
    LocalList list;
    bool complete = false;
    FillLocalListFromJson(list, document, &complete);
    // The flag only picks the word: whatever tracks the list holds are printed below for a
    // "damaged" file too.
    out["state"] = complete ? "read" : "damaged";
    out["focus"] = list.GetFocusIndex();
    Json::Value& tracks = out["tracks"];
    tracks = Json::Value(Json::arrayValue);
    for (const LocalTrack& track : list.Snapshot()) {
        Json::Value& entry = tracks.append(Json::Value(Json::objectValue));
        JsonSetWString(track.fileName, entry["filename"]);
        if (!track.package.empty()) JsonSetWString(track.package, entry["package"]);
        JsonSetWString(track.tags.title, entry["title"]);
        entry["begin"] = track.beginMs;
        entry["end"] = track.endMs;
    }
    list.SetModified(false);  // never written back
    return out;
}

// kelvaro-probe library DATA_FOLDER: the tabs, the collections (the built-in entries and what the
// stores of DATA_FOLDER/LOCAL/ add, with selection and focus) and the content of every local list
// they name, as the service start would build them. Reads only.
int RunLibrary(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: library DATA_FOLDER");
    std::u16string local = Utf8ToWide(args[0]);
    // The slash lets the folder names be joined as text: "data" becomes "data/" and then
    // "data/LOCAL/".
    EnsureTrailingSlash(local);
    local += u"LOCAL/";

    ServiceLink link;
    link.idKind = &GetServiceIdKind;
    link.isIdForm = &IsServiceIdForm;
    // Set before any entry or store is handled, so the id functions are in place for the reading.
    SetServiceLink(link);

    AddBuiltInEntries();
    Json::Value out(Json::objectValue);
    JsonSetWString(local, out["local_folder"]);
    Json::Value& stores = out["stores"];
    for (const StoreName& store : kStores) stores[WideToUtf8(store.file)] = ReadStore(local + store.file, store.collection);
    stores["TAB.DAT"] = ReadStore(local + u"TAB.DAT", nullptr);

    out["tabs"] = CollectionJson(gTabs);
    Json::Value& collections = out["collections"];
    for (const StoreName& store : kStores) collections[store.key] = CollectionJson(*store.collection);

    Json::Value& lists = out["lists"];
    lists = Json::Value(Json::objectValue);
    for (const ListRef& ref : gLocalLists.Snapshot()) {
        // The name is joined to the folder as it stands, so an entry without a plain file name is
        // passed over here, though it still shows under "collections". Two entries naming the same
        // file share one key in "lists".
        if (ref.kind != LIST_KIND_LOCAL || !IsPlainFileName(ref.data)) continue;
        lists[WideToUtf8(ref.data)] = LocalListJson(local + ref.data);
    }
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("library", "DATA_FOLDER", RunLibrary);

}  // namespace
