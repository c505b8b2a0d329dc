/*
 * Gives each line that is not blank, trimmed, as one path, up to kMaxPlaylistPaths; no signature
 * is checked, so TooLarge is the one failure it reports.
 */
#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/TextLines.h"

PlaylistReadStatus ReadPlainPaths(InputStream& stream, std::vector<std::u16string>& paths) {
    if (!StartPlaylistText(stream)) return PlaylistReadStatus::TooLarge;
    std::u16string line;
    while (stream.ReadTextLine(line) && paths.size() < kMaxPlaylistPaths) {
        const std::u16string_view text = TrimBlanks(line);
        if (!text.empty()) paths.emplace_back(text);
    }
    return PlaylistReadStatus::Read;
}
