/*
 * Reads two XML playlist formats through one shared routine, to which each format gives its
 * element path and attribute name.
 */
#include "library/playlists/PlaylistReaders.h"
#include "library/playlists/XmlPlaylist.h"

namespace {

PlaylistReadStatus ReadAttributePaths(std::string_view xml, std::initializer_list<const char*> path,
                                      const char* attribute, std::vector<std::u16string>& paths) {
    // Tested before parsing because ParsePlaylistXml gives null both for oversized and for
    // malformed input, and the two need different statuses here.
    if (static_cast<std::int64_t>(xml.size()) > kMaxXmlPlaylistBytes) return PlaylistReadStatus::TooLarge;
    const XmlDocument doc = ParsePlaylistXml(xml);
    if (!doc) return PlaylistReadStatus::NotThisFormat;
    std::u16string value;
    for (xmlNode* element : SelectXmlElements(doc.get(), path)) {
        if (paths.size() >= kMaxPlaylistPaths) break;
        if (GetXmlAttribute(element, attribute, value) && !value.empty()) paths.push_back(value);
    }
    // Well-formed XML with another root also ends here, as Read with no paths added.
    return PlaylistReadStatus::Read;
}

}  // namespace

PlaylistReadStatus ReadWplPaths(std::string_view xml, std::vector<std::u16string>& paths) {
    return ReadAttributePaths(xml, {"smil", "body", "seq", "media"}, "src", paths);
}

PlaylistReadStatus ReadBxplPaths(std::string_view xml, std::vector<std::u16string>& paths) {
    return ReadAttributePaths(xml, {"bxplaylist", "items", "item"}, "file", paths);
}
