// AddFolder and CountFolderTree: the files of a folder tree.

#include "core/services/ServiceState.h"
#include "core/util/PathParts.h"
#include "library/filling/FolderScanCounters.h"
#include "library/filling/FolderWalk.h"
#include "library/filling/ListFilling.h"
#include "platform/Termination.h"

// A termination request stops a long add too, so the program ends within moments and saves what
// was added so far.
bool IsFillingStopped() { return !AreServicesRunning() || platform::IsTerminationRequested(); }

int AddFolder(LocalList& list, std::u16string_view folder, bool addArchives) {
    SheetFolderMemo folders;
    return AddFolder(list, folder, addArchives, folders);
}

int AddFolder(LocalList& list, std::u16string_view folder, bool addArchives, SheetFolderMemo& folders) {
    int first = -1;
    // Each folder of the tree is listed for sheets once, when its first file comes.
    WalkFolderTree(
        folder,
        [&](const std::u16string& file) {
            CountFolderScanHandled();
            if (IsArchivePath(file) && !addArchives) return;
            // A file that cannot be read is listed all the same, and refused when it is played,
            // as a damaged one is: nothing of the folder goes missing without a word.
            // Playlist files inside folders are not imported.
            const int index = AddPathToList(list, file, false, folders);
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
