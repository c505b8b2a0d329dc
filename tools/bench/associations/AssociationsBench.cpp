// bench-associations: how long the start's read-back of the file associations takes, and one
// association and restore of a whole group, over the system's MIME database and private XDG
// folders (the rebuild of the MIME cache is left out: it is the system tool's time, not ours);
// then one type switched on and off in the largest list the program edits (1 MiB, one type
// listed 45,000 times).
//
//     bench-associations [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/associations/AssociationStore.h"
#include "app/associations/FileAssociations.h"
#include "app/associations/FileTypeTable.h"
#include "tools/bench/support/BenchTiming.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    char folderName[] = "/tmp/bench-associations-XXXXXX";
    if (!::mkdtemp(folderName)) return 1;
    const std::string folder = folderName;
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    SetMimeDatabaseUpdaterForTesting([](const std::string&) { return true; });

    std::vector<double> readNone, readAll, toggle;
    for (int i = 0; i < rounds; ++i) {
        readNone.push_back(TimeMs([] { ReadAssociationState(); }));
        toggle.push_back(TimeMs([] { ToggleGroupAssociation(0); }));
        readAll.push_back(TimeMs([] { ReadAssociationState(); }));
        toggle.push_back(TimeMs([] { ToggleGroupAssociation(0); }));
    }
    std::printf("read-back, nothing associated: %.3f ms (median of %d)\n", Median(readNone), rounds);
    std::printf("read-back, all 26 types associated: %.3f ms\n", Median(readAll));
    std::printf("associate or restore all 26 types (38 extensions): %.3f ms\n", Median(toggle));

    // FLAC's row, switched on in a list that holds audio/flac 45,000 times (each of its lines then
    // names the program first, and the list outgrows what the program edits: it is written anew
    // before each round).
    int flac = 0;
    while (flac < kFileTypeRows && std::u16string_view(GetFileTypeRow(flac).key) != u"FLAC") ++flac;
    std::string big = "[Default Applications]\n";
    for (int i = 0; i < 45000; ++i) big += "audio/flac=a.desktop;\n";
    std::vector<double> large;
    for (int i = 0; i < std::max(1, rounds / 10); ++i) {
        std::filesystem::remove_all(folder + "/config");
        std::filesystem::create_directories(folder + "/config");
        std::ofstream(folder + "/config/mimeapps.list", std::ios::binary) << big;
        ReadAssociationState();
        large.push_back(TimeMs([flac] { ToggleTypeAssociation(flac); }));
    }
    std::printf("associate FLAC in a list of %zu bytes, 45,000 lines of it: %.3f ms (median of %zu)\n", big.size(),
                Median(large), large.size());
    std::filesystem::remove_all(folder);
    return 0;
}
