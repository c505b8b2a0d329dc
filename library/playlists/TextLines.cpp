#include "library/playlists/TextLines.h"

#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool StartPlaylistText(InputStream& stream) {
    if (stream.GetSize() > kMaxTextPlaylistBytes) return false;
    stream.RewindText();
    return true;
}

std::u16string_view TrimBlanks(std::u16string_view line) {
    std::size_t begin = 0, end = line.size();
    while (begin < end && line[begin] <= 32) ++begin;
    while (end > begin && line[end - 1] <= 32) --end;
    return line.substr(begin, end - begin);
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}
