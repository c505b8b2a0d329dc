// AddFolder and CountFolderTree: the files of a folder tree.

#include "core/io/FileSource.h"
#include "core/services/ServiceState.h"
#include "library/filling/FolderScanCounters.h"
#include "library/filling/FolderWalk.h"
#include "library/filling/ListFilling.h"

bool IsFillingStopped() { return !AreServicesRunning(); }

int AddFolder(LocalList& list, std::u16string_view folder, bool addArchives) {
    int first = -1;
    WalkFolderTree(
        folder,
        [&](const std::u16string& file) {
            CountFolderScanHandled();
            if (IsArchivePath(file) && !addArchives) return;
            // A file of the tree that cannot be read would only ever fail to play.
            if (!FileSource().Open(file)) return;
            // Playlist files inside folders are not imported.
            const int index = AddPathToList(list, file, false);
            if (first < 0 && index >= 0) first = index;
        },
        [] { return !IsFillingStopped(); });
    return first;
}

void CountFolderTree(std::u16string_view folder) {
    SetFolderScanCounting(true);
    WalkFolderTree(folder, [](const std::u16string&) { CountFolderScanFound(); }, [] { return !IsFillingStopped(); });
    SetFolderScanCounting(false);
}
