#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/TextLines.h"

namespace {

// The file is XML written line by line: the five predefined entities stand for their characters
// ("a &amp; b.mp3" names "a & b.mp3"). Anything else is kept as written.
std::u16string DecodePredefinedEntities(std::u16string_view text) {
    static constexpr struct {
        std::u16string_view name;
        char16_t character;
    } kEntities[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == u'&') {
            for (const auto& entity : kEntities) {
                if (text.substr(i, entity.name.size()) == entity.name) {
                    out.push_back(entity.character);
                    i += entity.name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

}  // namespace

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
        if (!path.empty()) paths.push_back(DecodePredefinedEntities(path));
    }
    return PlaylistReadStatus::Read;
}
