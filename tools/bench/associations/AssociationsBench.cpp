// bench-associations: how long the start's read-back of the file associations takes, and one
// association and restore of a whole group, over the system's MIME database and private XDG
// folders (the rebuild of the MIME cache is left out: it is the system tool's time, not ours).
//
//     bench-associations [ROUNDS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/associations/AssociationStore.h"
#include "app/associations/FileAssociations.h"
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
    std::filesystem::remove_all(folder);
    return 0;
}
