#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/TextLines.h"

PlaylistReadStatus ReadAsxPaths(InputStream& stream, std::vector<std::u16string>& paths) {
    if (!StartPlaylistText(stream)) return PlaylistReadStatus::TooLarge;
    std::u16string line;
    while (stream.ReadTextLine(line) && paths.size() < kMaxPlaylistPaths) {
        // Entries are usually indented, so the "<Ref" is looked for after the blanks.
        const std::u16string_view text = TrimBlanks(line);
        if (!StartsWithNoCase(text, u"<Ref")) continue;
        const std::size_t open = text.find(u'"', 4);
        const std::size_t close = text.rfind(u'"');
        if (open == std::u16string_view::npos || close <= open) continue;
        const std::u16string_view path = text.substr(open + 1, close - open - 1);
        if (!path.empty()) paths.emplace_back(path);
    }
    return PlaylistReadStatus::Read;
}
