/*
 * Checks a text playlist's size, then rewinds it so line reading can start.
 */
#include "library/playlists/TextLines.h"

#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"

bool StartPlaylistText(InputStream& stream) {
    if (stream.GetSize() > kMaxTextPlaylistBytes) return false;
    stream.RewindText();
    return true;
}

