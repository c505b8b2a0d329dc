#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/TextLines.h"

namespace {

// The lines players write for an entry or for the list ("#EXTINF:", "#EXTVLCOPT:", "#EXTGRP:",
// "#EXTALB:", "#EXTART:", "#PLAYLIST:" ...): never a path.
bool IsDirective(std::u16string_view text) {
    return StartsWithNoCase(text, u"#EXT") || StartsWithNoCase(text, u"#PLAYLIST");
}

}  // namespace

PlaylistReadStatus ReadM3uPaths(InputStream& stream, std::vector<std::u16string>& paths) {
    if (!StartPlaylistText(stream)) return PlaylistReadStatus::TooLarge;
    bool extended = false;
    bool afterInfo = false;     // an "#EXTINF:" line came and no path yet
    std::u16string hashedPath;  // the last "#" line after it that is no directive
    auto keepHashedPath = [&] {
        if (afterInfo && !hashedPath.empty() && paths.size() < kMaxPlaylistPaths) paths.push_back(hashedPath);
        hashedPath.clear();
    };
    std::u16string line;
    while (stream.ReadTextLine(line) && paths.size() < kMaxPlaylistPaths) {
        const std::u16string_view text = TrimBlanks(line);
        if (!extended) {
            extended = text.size() == 7 && StartsWithNoCase(text, u"#EXTM3U");
            continue;
        }
        if (text.empty()) continue;
        if (text.front() != u'#') {
            paths.emplace_back(text);
            afterInfo = false;
            hashedPath.clear();
            continue;
        }
        if (StartsWithNoCase(text, u"#EXTINF:")) {
            // An entry whose only candidate was a "#" line had that line as its path.
            keepHashedPath();
            afterInfo = true;
        } else if (afterInfo && !IsDirective(text)) {
            hashedPath = text;
        }
    }
    keepHashedPath();
    return extended ? PlaylistReadStatus::Read : PlaylistReadStatus::NotThisFormat;
}
