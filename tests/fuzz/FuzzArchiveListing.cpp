// Bytes as an archive that a list is filled from (ZIP when they start with "PK", else RAR): the
// member names are listed as list filling lists them, and the list is filled from them (sheets
// inside parsed and resolved against the members, audio members' tags read).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/startup/ArchiveMemberList.h"
#include "app/startup/LibraryLinks.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/services/ServiceState.h"
#include "library/filling/ListFilling.h"
#include "library/lists/LocalList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool linked = [] {
        LinkLibraryToMedia();
        SetServicesRunning(true);
        return true;
    }();
    (void)linked;
    static const char16_t kPackage[] = u"fuzz:archive.zip";
    if (!RegisterMemoryFile(kPackage, data, static_cast<std::int64_t>(size))) return 0;
    std::vector<std::u16string> names;
    if (ListArchiveMemberNames(kPackage, names)) {
        if (names.size() > 100000) __builtin_trap();
        for (const std::u16string& name : names) {
            if (name.empty()) __builtin_trap();
        }
        LocalList list;
        AddArchiveMembers(list, kPackage, names);
        if (list.Size() > static_cast<int>(names.size()) * 1000) __builtin_trap();
    }
    UnregisterMemoryFile(kPackage);
    return 0;
}
