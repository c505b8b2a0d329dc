/*
 * Collects the path texts of a PLS file line by line, keeping just the lines whose key starts with
 * "File".
 */
#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/TextLines.h"

PlaylistReadStatus ReadPlsPaths(InputStream& stream, std::vector<std::u16string>& paths) {
    if (!StartPlaylistText(stream)) return PlaylistReadStatus::TooLarge;
    bool anyFileLine = false;
    std::u16string line;
    while (stream.ReadTextLine(line) && paths.size() < kMaxPlaylistPaths) {
        const std::u16string_view text = TrimBlanks(line);
        if (!StartsWithNoCase(text, u"File")) continue;
        const std::size_t equals = text.find(u'=');
        if (equals == std::u16string_view::npos) continue;
        // Set before the empty check, so a file holding only "File1=" counts as Read with no
        // paths, not as another format.
        anyFileLine = true;
        const std::u16string_view path = TrimBlanks(text.substr(equals + 1));
        if (!path.empty()) paths.emplace_back(path);
    }
    return anyFileLine ? PlaylistReadStatus::Read : PlaylistReadStatus::NotThisFormat;
}
