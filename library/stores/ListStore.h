#pragma once

#include <json/json.h>

#include <string>
#include <string_view>

class ListCollection;

// The library's stores in the local folder: one JSON file per collection with the entries the user
// added (never the built-in ones or separators) and the collection's selection and focus, and
// TAB.DAT with the selection and focus of the tabs.
//
//   ALBUM.DAT, ARTIST.DAT, ELEMENT.DAT, KODDREL.DAT, LOCAL.DAT, PLAYLIST.DAT, RADIO.DAT:
//     {"data": [{"type", "name", "data", "owner"}...], "cursor": first selected index or -1,
//      "focus": focus index or -1}
//   TAB.DAT: {"tab_cursor": first selected tab, "tab_focus": focus index of the tabs}
//
// "type" by kind: 1 "artist", 2 "album", 3 "playlist", 4 "radio", 6 "element", 7 "locallist",
// 11 "koddrel". Read and written on the UI thread during the service start and stop.

// The most entries one store gives; the rest of a longer one is dropped.
inline constexpr int kMaxStoreEntries = 100000;

// Reads folder + file into the collections (a null collection means TAB.DAT). Each entry goes to
// the collection its type names, whatever file it came from, unless an equal entry is there
// already; then "cursor" selects and "focus" sets the focus of the collection passed in. Nothing
// happens when the file is missing. A file that is there but does not parse, or is no store (no
// "data" array), is moved aside (SetAsideDamagedFile) so that the next save does not write over it.
// False when nothing was read.
bool LoadListStore(std::u16string_view folder, std::u16string_view file, ListCollection* collection);
// The same on the local folder; nothing without one.
bool LoadListStore(std::u16string_view file, ListCollection* collection);
// The reading steps over a parsed document. False when it is no store.
bool LoadListStoreFromJson(const Json::Value& document, ListCollection* collection);

// Writes the store of the collection (null: TAB.DAT) compactly to folder + file through an atomic
// save, readable by the user alone (0600); false when it could not be written or would be larger
// than its reader takes (the old file is then kept).
bool SaveListStore(std::u16string_view folder, std::u16string_view file, const ListCollection* collection);
// The same on the local folder; false without one.
bool SaveListStore(std::u16string_view file, const ListCollection* collection);
Json::Value ListStoreToJson(const ListCollection* collection);

// ALBUM.DAT, ARTIST.DAT, ELEMENT.DAT, KODDREL.DAT, LOCAL.DAT, PLAYLIST.DAT, RADIO.DAT, then TAB.DAT.
// First removes the temporary files that saves into the folder left when they were killed
// (RemoveLeftoverTemporaryFiles): this runs at the service start, before anything saves there.
void LoadListStores();
void LoadListStores(std::u16string_view folder);
// The same eight files in the same order; true when all were written.
bool SaveListStores();
bool SaveElementStore();
bool SaveLocalStore();

// The windowed service stop: the stores, the open local and online lists, the radios' members.
// True when everything that needed writing was written.
bool SaveLibrary();
