#include <cstring>

#include "core/io/InputStream.h"
#include "core/text/TextConvert.h"
#include "library/playlists/PlaylistReaders.h"

namespace {

char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The offset of the next "file://" (any case) at or after `from`; npos when none.
std::size_t FindFileUrl(std::string_view bytes, std::size_t from) {
    static constexpr std::string_view kMark = "file://";
    for (std::size_t i = from; i + kMark.size() <= bytes.size(); ++i) {
        std::size_t k = 0;
        while (k < kMark.size() && LowerByte(bytes[i + k]) == kMark[k]) ++k;
        if (k == kMark.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

PlaylistReadStatus ReadFplPaths(InputStream& stream, std::vector<std::u16string>& paths) {
    // The file is read whole, so its size is capped before anything is allocated.
    if (stream.GetSize() >= kMaxFplBytes) return PlaylistReadStatus::TooLarge;
    std::string bytes;
    if (!ReadWholeStream(stream, kMaxFplBytes - 1, bytes)) return PlaylistReadStatus::NotThisFormat;
    const std::string_view view(bytes);
    std::size_t at = 0;
    while (paths.size() < kMaxPlaylistPaths) {
        const std::size_t mark = FindFileUrl(view, at);
        if (mark == std::string_view::npos) break;
        const std::size_t begin = mark + 7;
        std::size_t end = view.find('\0', begin);
        if (end == std::string_view::npos) end = view.size();
        if (end > begin) paths.push_back(Utf8ToWide(view.substr(begin, end - begin)));
        at = end;
    }
    return PlaylistReadStatus::Read;
}
