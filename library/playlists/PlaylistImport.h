#pragma once

#include <functional>
#include <string_view>

class LocalList;

// Importing other players' playlist files into a local list.

// What an import returns when the file cannot be read in its format (the plain reader is then
// tried); -1 means it was read but added nothing; 0 and above is the first index added or found.
inline constexpr int kPlaylistNotRead = -2;

// Where an import sends the paths it finds. The list filling gives AddPathToList (with playlists
// not allowed) and AddFolder (with archives) on the target list; tests give recorders. Each
// returns the index of the first entry added or found, -1 when none. Called on the importing
// thread, without the list's lock held.
struct PlaylistPathSink {
    // A file, archive, CUE sheet or URL named by the playlist (absolute, "/" separated).
    std::function<int(std::u16string_view path)> addPath;
    // A folder named by a line of a plain-text list.
    std::function<int(std::u16string_view folder)> addFolder;
};

// "APL", "FPL", "M3U", "M3U8", "PLS", "BXBL", "BXPL", "ASX", "WPL" (any case). Pure.
bool IsPlaylistExtension(std::u16string_view path);

// Imports the playlist at `path` into `list`. A ".locallist" path becomes the list's path and is
// read as the list's own file. Any other file is read by the reader of its extension (".apl"
// entries are appended as they stand; the other formats hand each path to `sink.addPath`), and
// when that reader cannot read it, or the extension is none of them, as plain text (one path per
// line; a line naming a folder goes to `sink.addFolder`, except "/" and the folders above the
// playlist's own). Paths are read with "\" as "/" and relative ones resolved against the playlist's
// folder (the process's current folder is not used). Text is read as the line reader decides,
// except that an ".m3u8" without a byte order mark is UTF-8 whatever its bytes. Every file is
// size-capped: an oversized one gives -1 unread. Returns the first index, -1 or kPlaylistNotRead as
// above; -1 for an empty path. Must not be called with the list's lock held; worker threads.
int ImportPlaylist(LocalList& list, std::u16string_view path, const PlaylistPathSink& sink);
