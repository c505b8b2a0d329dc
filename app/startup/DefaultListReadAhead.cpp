/*
 * Works out the default list's path from the expected local folder and starts its read-ahead, or
 * does nothing without a folder.
 */
#include "app/startup/DefaultListReadAhead.h"

#include <string>

#include "core/settings/DataFolders.h"
#include "library/collections/Collections.h"
#include "library/playlists/LocalListFile.h"

void ReadDefaultListAhead() {
    const std::u16string folder = ExpectedLocalFolder(CurrentDataFolderPlaces());
    if (!folder.empty()) ReadLocalListFileAhead(folder + kDefaultLocalListFileName);
}
