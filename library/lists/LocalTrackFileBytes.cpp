#include "library/lists/LocalTrackFileBytes.h"

#include <string>
#include <string_view>

#include "library/tracks/LocalTrack.h"

namespace {

// An entry with empty texts and every number at its widest, and the comma behind it.
constexpr std::string_view kWidestEmptyEntry =
    R"({"album":"","album_pic":"","artist":"","artist_pic":"","begin":-2147483648,)"
    R"("duration":-2147483648,"end":-2147483648,"filename":"","flag":4294967295,"lyric":"",)"
    R"("package":"","title":"","track_index":-32768,"track_total":-32768},)";
constexpr std::int64_t kFixedBytes = static_cast<std::int64_t>(kWidestEmptyEntry.size());

// A UTF-16 unit written as UTF-8 inside a JSON string: control characters as \u00XX, quotes and
// backslashes escaped, and any surrogate at three bytes (a lone one becomes U+FFFD; a pair takes
// four bytes for its two units).
// Without branches, so that the compiler runs it over several units at once: every list add
// counts the entry's texts (a view's filter adds thousands of copies per keystroke).
std::int64_t TextBytes(const std::u16string& text) {
    std::int64_t bytes = 0;
    for (const char16_t c : text) {
        bytes += 1 + (c >= 0x80) + (c >= 0x800) + 5 * (c < 0x20) + (c == u'"' || c == u'\\');
    }
    return bytes;
}

// A path written as it is shown and exactly as well (JsonNameText.h) when it holds byte units
// (U+DC80-U+DCFF): the shown form takes at most half as much again (a legacy-code-page reading
// of its bytes), the exact one as much plus two bytes for each "%", and the second key's name.
std::int64_t PathBytes(const std::u16string& text) {
    std::int64_t bytes = 0;
    std::int64_t byteUnits = 0;
    for (const char16_t c : text) {
        bytes += 1 + (c >= 0x80) + (c >= 0x800) + 5 * (c < 0x20) + (c == u'"' || c == u'\\');
        byteUnits += static_cast<char16_t>(c - 0xDC80) <= 0x7F;
    }
    constexpr std::int64_t kSecondKey = sizeof(R"("artist_pic_bytes":"",)") - 1;
    return byteUnits == 0
               ? bytes
               : bytes + bytes / 2 + 1 + bytes + 2 * static_cast<std::int64_t>(text.size()) + kSecondKey;
}

}  // namespace

std::int64_t LocalTrackFileBytes(const LocalTrack& entry) {
    return kFixedBytes + TextBytes(entry.tags.title) + TextBytes(entry.tags.album) +
           TextBytes(entry.tags.artist) + PathBytes(entry.fileName) + PathBytes(entry.package) +
           PathBytes(entry.lyric) + PathBytes(entry.albumPicture) + PathBytes(entry.artistPicture) +
           (entry.lyricUnlinked ? static_cast<std::int64_t>(std::string_view(kLyricUnlinkedMember).size())
                                : 0);
}
