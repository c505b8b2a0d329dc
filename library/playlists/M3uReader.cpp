#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/TextLines.h"

PlaylistReadStatus ReadM3uPaths(InputStream& stream, std::vector<std::u16string>& paths) {
    if (!StartPlaylistText(stream)) return PlaylistReadStatus::TooLarge;
    bool extended = false;
    bool afterInfo = false;  // the previous line began with "#EXTINF:"
    std::u16string line;
    while (stream.ReadTextLine(line) && paths.size() < kMaxPlaylistPaths) {
        const std::u16string_view text = TrimBlanks(line);
        if (!extended) {
            extended = text.size() == 7 && StartsWithNoCase(text, u"#EXTM3U");
            continue;
        }
        if (afterInfo && !text.empty()) paths.emplace_back(text);
        afterInfo = StartsWithNoCase(text, u"#EXTINF:");
    }
    return extended ? PlaylistReadStatus::Read : PlaylistReadStatus::NotThisFormat;
}
