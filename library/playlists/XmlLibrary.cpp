// libxml2, loaded when the program first reads an XML playlist rather than at every start.
//
// The program is not linked with libxml2. These are the entry points the program calls, under
// libxml2's own names and with its own declarations, and each forwards to the library, which the
// parser's initialisation (xmlInitParser, made before the first document) loads. When the library
// cannot be loaded, no document is read (null), so the calls on a document are never made
// without it.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

struct XmlCalls {
    decltype(&xmlInitParser) initParser;
    decltype(&xmlReadMemory) readMemory;
    decltype(&xmlDocGetRootElement) rootElement;
    decltype(&xmlFreeDoc) freeDoc;
};

// Every entry point or none.
bool LoadXmlCalls(XmlCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libxml2.so.2", &why);
    if (!handle) {
        LogLine("libxml2 could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, "xmlInitParser", t.initParser) &&
                     ResolveSystemSymbol(handle, "xmlReadMemory", t.readMemory) &&
                     ResolveSystemSymbol(handle, "xmlDocGetRootElement", t.rootElement) &&
                     ResolveSystemSymbol(handle, "xmlFreeDoc", t.freeDoc);
    if (!all) LogLine("libxml2 lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const XmlCalls* Loaded() { return platform::LoadSystemCallsOnce<XmlCalls, LoadXmlCalls>(); }

}  // namespace

extern "C" {

void xmlInitParser(void) {
    if (const XmlCalls* calls = Loaded()) calls->initParser();
}

xmlDocPtr xmlReadMemory(const char* buffer, int size, const char* url, const char* encoding, int options) {
    const XmlCalls* calls = Loaded();
    return calls ? calls->readMemory(buffer, size, url, encoding, options) : nullptr;
}

// A document exists only where the library was loaded.
xmlNodePtr xmlDocGetRootElement(const xmlDoc* doc) { return Loaded()->rootElement(doc); }
void xmlFreeDoc(xmlDocPtr doc) { Loaded()->freeDoc(doc); }

}  // extern "C"
