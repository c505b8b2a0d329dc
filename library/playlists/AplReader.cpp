/*
 * Turns the track elements of an XML playlist into LocalTrack entries appended to the caller's
 * vector. Text attributes are copied as they are, while numbers pass through helpers that check
 * the range and leave the field as it was when the text is missing or unusable. A bad number
 * therefore costs only its field, but a missing or empty path drops the whole track.
 */
#include <charconv>
#include <limits>

#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/XmlPlaylist.h"
#include "library/tracks/LocalTrack.h"

namespace {

// The attribute as a whole integer between `low` and `high`; false (value untouched) when missing,
// not a number, or out of range.
bool ReadNumber(xmlNode* element, const char* name, std::int64_t low, std::int64_t high, std::int64_t& value) {
    std::u16string text;
    if (!GetXmlAttribute(element, name, text)) return false;
    std::string ascii;
    for (const char16_t c : text) {
        if (c > 127) return false;
        // Blanks and control characters are dropped wherever they stand, so "1 200" reads as 1200;
        // a character beyond ASCII rejects the whole value.
        if (c > 32) ascii.push_back(static_cast<char>(c));
    }
    std::int64_t parsed = 0;
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // std::from_chars takes a minus sign but no plus, so a leading plus is skipped by hand.
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // The whole text must be used up: "12ab" stops at "a" and is refused, not read as 12.
    if (error != std::errc() || stop != end || begin == end || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

void ReadInt32(xmlNode* element, const char* name, std::int32_t& out) {
    std::int64_t value = 0;
    // Written as signed or unsigned 32-bit text; both are kept as the same bits.
    if (ReadNumber(element, name, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::uint32_t>::max(), value)) {
        // Going through the unsigned type keeps the low 32 bits: "4294967295" and "-1" both give
        // -1.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
}

void ReadUInt16(xmlNode* element, const char* name, std::uint16_t& out) {
    std::int64_t value = 0;
    if (ReadNumber(element, name, std::numeric_limits<std::int16_t>::min(),
                   std::numeric_limits<std::uint16_t>::max(), value)) {
        // Negative text wraps the same way in 16 bits: "-1" becomes 65535.
        out = static_cast<std::uint16_t>(value);
    }
}

}  // namespace

PlaylistReadStatus ReadAplTracks(std::string_view xml, std::vector<LocalTrack>& tracks) {
    // Checked before parsing, so oversized text never reaches the XML parser.
    if (static_cast<std::int64_t>(xml.size()) > kMaxXmlPlaylistBytes) return PlaylistReadStatus::TooLarge;
    const XmlDocument doc = ParsePlaylistXml(xml);
    if (!doc) return PlaylistReadStatus::NotThisFormat;
    for (xmlNode* element : SelectXmlElements(doc.get(), {"kelvaro_playlist", "track"})) {
        // Entries already in the vector when the call starts count towards this limit too.
        if (tracks.size() >= kMaxPlaylistPaths) break;
        LocalTrack entry;
        if (!GetXmlAttribute(element, "path", entry.fileName) || entry.fileName.empty()) continue;
        GetXmlAttribute(element, "package", entry.package);
        GetXmlAttribute(element, "album", entry.tags.album);
        GetXmlAttribute(element, "artist", entry.tags.artist);
        GetXmlAttribute(element, "title", entry.tags.title);
        GetXmlAttribute(element, "lyrics", entry.lyric);
        GetXmlAttribute(element, "picture", entry.albumPicture);
        GetXmlAttribute(element, "artist_picture", entry.artistPicture);
        ReadInt32(element, "time", entry.tags.durationMs);
        ReadInt32(element, "time_begin", entry.beginMs);
        ReadInt32(element, "time_end", entry.endMs);
        ReadInt32(element, "lyrics_offset", entry.lyricOffsetMs);
        // Read as signed and cast back below, which restores the bits of flags written as large
        // unsigned numbers; a missing attribute leaves 0.
        std::int32_t flags = 0;
        ReadInt32(element, "flag", flags);
        // The duration-refresh mark belongs to the running program's queue, never to a file.
        entry.tags.flags = static_cast<std::uint32_t>(flags) & ~static_cast<std::uint32_t>(TRACK_INFO_DURATION_QUEUED);
        ReadUInt16(element, "track_index", entry.tags.trackNumber);
        ReadUInt16(element, "track_total", entry.tags.trackTotal);
        tracks.push_back(std::move(entry));
    }
    // Also the result when no element had a usable path, so the caller may get no new tracks.
    return PlaylistReadStatus::Read;
}
