#pragma once

#include <string>
#include <string_view>

// The data folder: where everything the program stores lies (settings, list stores and list files,
// caches, pictures, lyrics), and the paths of its sub-folders. Every path is UTF-16 and ends
// with "/".
//
// The default root is the user's data folder + "KELVARO/" ($XDG_DATA_HOME/KELVARO/). The default
// folder holds two small files:
//   FIND.ME      {"exe_path": the program's folder}, rewritten at every service start;
//   CONFIG.PATH  {"config_path": a root the user chose}, present only when the user moved it.
// A root named by CONFIG.PATH wins, then a portable "KELVARO_CONFIG/" folder beside the program,
// then the default folder.
//
// The paths are process-wide values guarded by a lock of their own: SetupDataFolders,
// SetDataRoot and SaveDataRootLocation run on the UI thread; the getters may be called from any
// thread and copy the path out.

// The places the data folder is found from. CurrentDataFolderPlaces reads the user's data folder
// (created when missing) and the program's folder; tests pass their own.
struct DataFolderPlaces {
    std::u16string appDataFolder;  // the user's data folder, ending with "/"; empty when unknown
    std::u16string programFolder;  // the running program's folder, ending with "/"; empty when unknown
};
DataFolderPlaces CurrentDataFolderPlaces();

// Called by the service start (UI thread).
// 1. Empties the system, local and cache paths.
// 2. Makes the default folder (app data + "KELVARO/", with its parents); when there is no app-data
//    folder or it cannot be made, stops here: the system, local and cache getters then give false.
// 3. Writes FIND.ME into the default folder.
// 4. Picks the root (ResolveDataRoot).
// 5. Builds the nine sub-folder paths and makes each folder (with its parents) in the order CACHE,
//    CACHE/IMAGE, CACHE/LYRIC, IMAGE, IMAGE/ALBUM, IMAGE/ARTIST, LOCAL, LYRIC, SYSTEM; a folder that
//    cannot be made is not reported (what is stored there then fails on its own).
// Returns false when step 2 failed, else true.
bool SetupDataFolders();
bool SetupDataFolders(const DataFolderPlaces& places);

// Replaces `root` (the default folder) by the root named in CONFIG.PATH when that names an existing
// folder, else by the portable folder beside the program when it exists; else leaves it. A stale
// CONFIG.PATH is left where it is. Any thread (reads files only).
void ResolveDataRoot(const DataFolderPlaces& places, std::u16string& root);

// The local folder ("LOCAL/" in the root) SetupDataFolders would settle on for these places now,
// whether or not it exists; empty when the user's data folder is unknown. Makes and writes
// nothing. Any thread.
std::u16string ExpectedLocalFolder(const DataFolderPlaces& places);

// Writes {"exe_path": program folder} to defaultRoot + "FIND.ME"; nothing when the program folder
// is unknown. False when the file could not be written.
bool WriteFindMeFile(std::u16string_view defaultRoot, std::u16string_view programFolder);

// The data root as it is now (also what the storage location dialog shows); false when empty.
bool GetDataRoot(std::u16string& root);

// Puts a new root into the data-root string (the storage location dialog's choice); a missing
// trailing "/" is added. The sub-folder paths stay as they are until the next SetupDataFolders.
// UI thread.
void SetDataRoot(std::u16string_view root);

// Records the root that SetDataRoot put in place: makes the folder (with its parents), then writes
// {"config_path": root} to the default folder's CONFIG.PATH. False when the root is empty or cannot
// be made, or CONFIG.PATH cannot be written (the caller then does not restart). Nothing is copied or
// moved from the old root. UI thread.
bool SaveDataRootLocation();
bool SaveDataRootLocation(const DataFolderPlaces& places);

// True when the path is an existing folder or could be made, missing parents included (new folders
// get mode 0700). False for an empty path. Any thread.
bool EnsureDirectory(std::u16string_view path);

// Deletes the files directly in the cache folder that the program writes there (the online list
// cache files, named by the service identifier of their list); sub-folders and their files, and
// anything else found there, stay. Nothing is reported. Called by the service stop (UI thread).
void EmptyCacheFolder();

// The sub-folder getters: each copies its path into `path` and returns true when it is not empty;
// a caller that gets false stores and reads nothing there. Any thread.
bool GetCacheFolder(std::u16string& path);       // root + "CACHE/"
bool GetImageCacheFolder(std::u16string& path);  // root + "CACHE/IMAGE/"
bool GetLyricCacheFolder(std::u16string& path);  // root + "CACHE/LYRIC/"
bool GetAlbumImageFolder(std::u16string& path);  // root + "IMAGE/ALBUM/"
bool GetArtistImageFolder(std::u16string& path); // root + "IMAGE/ARTIST/"
bool GetLocalFolder(std::u16string& path);       // root + "LOCAL/"
bool GetLyricFolder(std::u16string& path);       // root + "LYRIC/"
bool GetSystemFolder(std::u16string& path);      // root + "SYSTEM/"

// Empties every path (root included), as before the first SetupDataFolders. Tests use it between
// cases; the program never needs it.
void ClearDataFolders();
