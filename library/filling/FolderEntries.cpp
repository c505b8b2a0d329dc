// AddFolder and CountFolderTree: the files of a folder tree.

#include <filesystem>
#include <system_error>

#include "core/io/NativePath.h"
#include "core/services/ServiceState.h"
#include "core/util/PathParts.h"
#include "library/filling/FolderScanCounters.h"
#include "library/filling/FolderWalk.h"
#include "library/filling/ListFilling.h"
#include "platform/Termination.h"

namespace {

// Whether the folder holds a ".cue" file (any case); true when it cannot be listed, so that the
// companion look-up is only ever skipped where it could find nothing.
bool FolderHasSheets(const std::u16string& folder) {
    std::string native;
    if (!ToNativePath(folder.empty() ? std::u16string_view(u".") : std::u16string_view(folder), native)) return true;
    std::error_code error;
    std::filesystem::directory_iterator it(native, error), end;
    if (error) return true;
    for (; it != end; it.increment(error)) {
        if (error) return true;
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && name[name.size() - 4] == '.' && (name[name.size() - 3] | 0x20) == 'c' &&
            (name[name.size() - 2] | 0x20) == 'u' && (name[name.size() - 1] | 0x20) == 'e') {
            return true;
        }
    }
    return false;
}

}  // namespace

// A termination request stops a long add too, so the program ends within moments and saves what
// was added so far.
bool IsFillingStopped() { return !AreServicesRunning() || platform::IsTerminationRequested(); }

bool SheetFolderMemo::MayHoldSheets(const std::u16string& folder) {
    if (!known_ || folder != folder_) {
        folder_ = folder;
        known_ = true;
        holds_ = FolderHasSheets(folder);
    }
    return holds_;
}

int AddFolder(LocalList& list, std::u16string_view folder, bool addArchives) {
    int first = -1;
    // The walk hands over each folder's files one after the other: the folder is listed for
    // sheets once, when its first file comes.
    SheetFolderMemo folders;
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
