#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// What one request to fill a list (a folder, a playlist, a drop, the names picked in the add-files
// dialog, paths handed over) knows of the folders its audio files lie in: the CUE sheets of each,
// listed when the first file of that folder comes, so a request lists every folder once however
// many of its files come and in whatever order. A companion sheet looked up per file would list
// the folder again for every file of it. Belongs to the one thread that runs the request.
class SheetFolderMemo {
public:
    // The names of the folder's sheets (".cue" in any case, as ListSheetNames gives them); null
    // when the folder cannot be listed, so the look-up asks the disk itself. `folder` ends in "/".
    const std::vector<std::u16string>* SheetsIn(const std::u16string& folder);

    // How many folders this memo listed.
    int ListingCount() const { return listings_; }

private:
    struct Folder {
        bool listed = false;
        std::vector<std::u16string> sheets;
    };
    std::unordered_map<std::u16string, Folder> folders_;
    int listings_ = 0;
};
