/*
 * Parses playlist XML with libxml2 and walks the tree for the path readers. A caller parses first,
 * selects elements by a path of names, then asks each for an attribute. The selected nodes belong
 * to the document, so the XmlDocument must outlive them.
 */
#include "library/playlists/XmlPlaylist.h"

#include <libxml/parser.h>

#include <mutex>

#include "core/text/TextConvert.h"
#include "library/playlists/PlaylistReaders.h"

namespace {

bool NameIs(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->name &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

}  // namespace

XmlDocument ParsePlaylistXml(std::string_view xml) {
    if (xml.empty() || static_cast<std::int64_t>(xml.size()) > kMaxXmlPlaylistBytes) return nullptr;
    static std::once_flag initOnce;
    // The parser is set up once for the whole process; threads arriving meanwhile wait until it is
    // done.
    std::call_once(initOnce, [] { xmlInitParser(); });
    // No XML_PARSE_NOENT (entities stay references), no XML_PARSE_DTDLOAD / DTDATTR / DTDVALID
    // (no outside DTD is read), XML_PARSE_NONET (nothing is fetched), no XML_PARSE_HUGE.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // The size cap keeps the cast to int within range. The null encoding leaves the choice to the
    // document's own declaration.
    return XmlDocument(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, options));
}

std::vector<xmlNode*> SelectXmlElements(xmlDoc* doc, std::initializer_list<const char*> path) {
    std::vector<xmlNode*> level;
    if (!doc || path.size() == 0) return level;
    xmlNode* root = xmlDocGetRootElement(doc);
    const char* const* name = path.begin();
    if (!root || !NameIs(root, *name)) return level;
    level.push_back(root);
    // Each round replaces the level by its matching children: for smil/body/seq, the root, then
    // its body elements, then the seq elements of all of those.
    for (++name; name != path.end(); ++name) {
        std::vector<xmlNode*> next;
        for (xmlNode* parent : level) {
            for (xmlNode* child = parent->children; child; child = child->next) {
                if (NameIs(child, *name)) next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return level;
}

bool GetXmlAttribute(xmlNode* element, const char* name, std::u16string& value) {
    value.clear();
    for (xmlAttr* attr = element->properties; attr; attr = attr->next) {
        if (!attr->name || std::string_view(reinterpret_cast<const char*>(attr->name)) != name) continue;
        std::string text;
        // A value can be split into several nodes: "a&x;b" with a DTD entity x is text, reference,
        // text, and gives "ab".
        for (xmlNode* part = attr->children; part; part = part->next) {
            if (part->type == XML_TEXT_NODE && part->content) text += reinterpret_cast<const char*>(part->content);
        }
        value = Utf8ToWide(text);
        return true;
    }
    return false;
}
