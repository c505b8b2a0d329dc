#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/filling/SheetFolderMemo.h"

class LocalList;

// Filling a local list from paths: audio files (with a CUE sheet beside them or inside their
// tags), CUE sheets, playlist files, folders and ZIP or RAR archives. Each step takes the list's
// lock for its changes, so none may be called with it held; they run on the list-filling workers
// (and in tests and tools on any one thread). Each returns the index of the first entry added or
// found, -1 when none.

// By the path's kind: ".rar" or ".zip" (any case) AddArchive; ".cue" the sheet; a playlist
// extension, when `allowPlaylists`, the playlist's import (its paths come back here with playlists
// not allowed); an audio extension the file with its companion sheet when one exists, else
// AddAudioFile; anything else -1. The paths of one playlist share one SheetFolderMemo.
int AddPathToList(LocalList& list, std::u16string_view path, bool allowPlaylists);
// The same for one path of a request: the companion sheet of an audio file is looked for among
// the sheets `folders` lists for its folder (once per folder for the whole request).
int AddPathToList(LocalList& list, std::u16string_view path, bool allowPlaylists, SheetFolderMemo& folders);

// One audio file (inside `package` when not empty). An entry of the list with the same file name
// (and, with a package, the same package) is found instead of added. The tags are read; a cue
// sheet embedded in them adds its tracks instead of the whole file (the whole file when the sheet
// gives none). A missing title becomes the file's title and then a missing album the name of the
// folder that holds the file. A file that cannot be opened is still added (playing it reports why).
int AddAudioFile(LocalList& list, std::u16string_view path, std::u16string_view package);

// The audio members and CUE sheets of a ZIP or RAR archive: first the tracks of every sheet
// whose FILE is found among the members, then every other audio member (a member already added
// as a sheet's file is found, not added again). -1 when the archive cannot be opened or listed.
int AddArchive(LocalList& list, std::u16string_view archive);

// The steps of AddArchive after the listing: `members` are the archive's member names.
int AddArchiveMembers(LocalList& list, std::u16string_view archive, const std::vector<std::u16string>& members);

// Every file of the folder tree (sorted, each folder once, see WalkFolderTree), each counted as
// handled and given to AddPathToList with playlists not allowed; ".rar" and ".zip" files only when
// `addArchives`; files that cannot be opened are passed over. Ends early once the services stop.
int AddFolder(LocalList& list, std::u16string_view folder, bool addArchives);
// The same as part of a request whose folders `folders` has listed for sheets.
int AddFolder(LocalList& list, std::u16string_view folder, bool addArchives, SheetFolderMemo& folders);

// Counts every file of the folder tree as found, with the counting flag set meanwhile.
void CountFolderTree(std::u16string_view folder);

// Whether list filling should end early: the services stopped, or the system asked the program to
// end. Any thread.
bool IsFillingStopped();

// True for ".rar" and ".zip" (any case).
bool IsArchivePath(std::u16string_view path);
