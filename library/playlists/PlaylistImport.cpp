#include "library/playlists/PlaylistImport.h"

#include "library/playlists/PlaylistReaders.h"

int ImportPlaylist(LocalList&, std::u16string_view path, const PlaylistPathSink&) {
    if (path.empty()) return -1;
    return kPlaylistNotRead;
}
