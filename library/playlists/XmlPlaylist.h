#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The XML side of the playlist readers: parsing without network, DTD loading or entity
// substitution, and walking a fixed element path. Any thread.

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;

// The parsed document; null when the bytes are not well-formed XML (or larger than the cap). The
// declared encoding is honoured.
XmlDocument ParsePlaylistXml(std::string_view xml);

// Every element reached from the root by the names of `path` (the first name is the root's),
// in document order.
std::vector<xmlNode*> SelectXmlElements(xmlDoc* doc, std::initializer_list<const char*> path);

// The attribute's text as UTF-16; false when the element has no such attribute. Only text is
// taken: references to entities of a DTD are dropped, never expanded.
bool GetXmlAttribute(xmlNode* element, const char* name, std::u16string& value);
