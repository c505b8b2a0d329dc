// Bytes as a list store (each collection's store and TAB.DAT) and as an element-radio file: read
// into the collections, written back, and the written form read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/json/JsonDocument.h"
#include "library/collections/Collections.h"
#include "library/stores/ElementRadioFile.h"
#include "library/stores/ListStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value document;
    if (!ParseJsonBytes(std::vector<std::uint8_t>(data, data + size), document)) return 0;
    // The input's length picks the target: 7 bytes give 7 % 5 = 2, gLocalLists, and a remainder of
    // 4 gives the null target.
    ListCollection* const targets[] = {&gAlbums, &gArtistRadios, &gLocalLists, &gPlaylists, nullptr};
    ListCollection* const target = targets[size % 5];
    // Needed on every run that gets this far, because the loop at the end empties the collections
    // again.
    AddBuiltInEntries();
    // The result is ignored because arbitrary JSON may be refused; only the form written from the
    // collections must load again.
    LoadListStoreFromJson(document, target);
    const std::string written = JsonToCompactText(ListStoreToJson(target));
    Json::Value reread;
    if (!ParseJsonText(reread, written.data(), static_cast<std::int64_t>(written.size()))) __builtin_trap();
    if (!LoadListStoreFromJson(reread, target)) __builtin_trap();

    IdName station;
    std::vector<IdName> members;
    ElementRadioFromJson(document, station, members);
    if (members.size() > kMaxElementRadioMembers) __builtin_trap();
    ElementRadioToJson(station, members);

    // These collections are globals that outlive the call, so entries left here would make the
    // next input's result depend on this one.
    for (ListCollection* collection : {&gTabs, &gAlbums, &gArtistRadios, &gElementRadios, &gKoddrelLists,
                                       &gLocalLists, &gPlaylists, &gFeaturedRadios}) {
        collection->Clear();
    }
    return 0;
}
