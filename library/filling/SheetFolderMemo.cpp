/*
 * Caches each folder's sheet listing at its first request, failures included, so an unlistable
 * folder is not tried again.
 */
#include "library/filling/SheetFolderMemo.h"

#include "library/cue/CueFiles.h"

const std::vector<std::u16string>* SheetFolderMemo::SheetsIn(const std::u16string& folder) {
    auto [it, added] = folders_.try_emplace(folder);
    if (added) {
        ++listings_;
        it->second.listed = ListSheetNames(folder, it->second.sheets);
    }
    return it->second.listed ? &it->second.sheets : nullptr;
}
