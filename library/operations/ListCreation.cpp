/*
 * Creates user lists backed by numbered files in the local folder, and rewrites the member file of
 * an existing element radio. Creation takes the first usable number from the given Unix time on
 * and writes the file first; only then is the entry added and selected, its tab shown and the
 * store saved, so no entry is added for a file that could not be made. The file name is also the
 * entry's data, which is how an update finds the file again.
 */
#include <string>

#include "core/io/FileSize.h"
#include "core/io/FileWriter.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "core/util/UnixTime.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/links/PlaybackLink.h"
#include "library/operations/LibraryOperations.h"
#include "library/stores/ElementRadioFile.h"
#include "library/stores/ListStore.h"

namespace {

// The numbered file names tried for a new list: the time, then the next 29 numbers.
constexpr int kNameTries = 30;

std::u16string NumberedName(std::uint64_t number, const char* extension) {
    return Utf8ToWide(std::to_string(number) + extension);
}

bool Exists(const std::u16string& path) {
    std::int64_t size = 0;
    return TryGetFileSize(path, size);
}

bool CreateEmptyFile(const std::u16string& path) {
    FileWriter writer;
    // The close counts too: a file that opens but fails to close is reported as not created.
    return writer.Open(path) && writer.Close();
}

ListRef MakeUserRef(std::uint8_t kind, std::u16string_view name, std::u16string_view data) {
    ListRef ref;
    ref.kind = kind;
    ref.sub = LIST_SUB_USER;
    ref.name = name;
    ref.data = data;
    return ref;
}

}  // namespace

bool CreateLocalList(std::u16string_view name, std::uint32_t unixTime) {
    std::u16string folder;
    if (name.empty() || !GetLocalFolder(folder)) return false;
    for (int i = 0; i < kNameTries; ++i) {
        // Added in 64 bits, so a time at the 32-bit maximum runs on instead of wrapping:
        // 4294967295 is followed by 4294967296, not 0.
        const std::u16string fileName = NumberedName(static_cast<std::uint64_t>(unixTime) + i, ".locallist");
        const std::u16string path = folder + fileName;
        // A taken name and a failed creation both move on to the next number: with time 1000 and
        // "1000.locallist" present, the list gets "1001.locallist".
        if (Exists(path) || !CreateEmptyFile(path)) continue;
        gLocalLists.AddAndSelect(MakeUserRef(LIST_KIND_LOCAL, name, fileName));
        gTabs.SelectKind(LIST_KIND_LOCAL);
        SaveLocalStore();
        return true;
    }
    return false;
}

bool CreateLocalList(std::u16string_view name) { return CreateLocalList(name, GetUnixTime()); }

bool CreateLocalListFromDrop(const std::vector<std::u16string>& paths) {
    for (const std::u16string& path : paths) {
        const std::u16string title = NameForDisplay(GetFileTitle(path));
        // Tested after the conversion for display, since that is the name used. The first usable
        // title decides; later paths are not tried if its creation fails.
        if (!title.empty()) return CreateLocalList(title);
    }
    return false;
}

bool CreateElementRadio(std::u16string_view name, const std::vector<IdName>& members, std::uint32_t unixTime) {
    std::u16string folder;
    if (!GetLocalFolder(folder)) return false;
    for (int i = 0; i < kNameTries; ++i) {
        const std::u16string fileName = NumberedName(static_cast<std::uint64_t>(unixTime) + i, ".radio");
        const std::u16string path = folder + fileName;
        if (Exists(path)) continue;
        // The station's name stays empty in this first file; the name shown is the entry's.
        IdName station;
        station.id = fileName;
        // Unlike for a local list, a failed write ends the attempt at once; only taken names lead
        // to another number.
        if (!WriteElementRadioFile(path, station, members)) return false;
        const ListRef ref = MakeUserRef(LIST_KIND_ELEMENT_RADIO, name, fileName);
        gElementRadios.AddAndSelect(ref);
        gTabs.SelectKind(LIST_KIND_ELEMENT_RADIO);
        SaveElementStore();
        PlaybackPlayListRef(ref, -1);
        return true;
    }
    return false;
}

bool CreateElementRadio(std::u16string_view name, const std::vector<IdName>& members) {
    return CreateElementRadio(name, members, GetUnixTime());
}

bool UpdateElementRadio(const ListRef& ref, std::u16string_view name, const std::vector<IdName>& members) {
    std::u16string folder;
    // The data is appended to the folder path below, so it must be a bare file name. Nothing has
    // been changed yet when this check fails.
    if (!IsPlainFileName(ref.data) || !HasExtension(ref.data, u"radio") || !GetLocalFolder(folder)) return false;
    // 1. The playing radio reloads its members.
    RadioSlot* current = GetCurrentRadio();
    if (current && PlaybackIsLastPlayedList(ref)) current->Reset();
    // 2. The shown name.
    RenameList(ref, name);
    // 3. The member file, with the new name.
    IdName station;
    station.id = ref.data;
    station.name = name;
    // The entry already has its new name here, so false tells only that the file was not written.
    return WriteElementRadioFile(folder + ref.data, station, members);
}
