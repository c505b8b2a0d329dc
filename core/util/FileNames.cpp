#include "core/util/FileNames.h"

#include <algorithm>

#include "core/util/Trim.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsDroppedFromName(char16_t c) {
    if (c < 0x20) return true;
    switch (c) {
        case u'!': case u'"': case u'*': case u'/': case u':':
        case u'<': case u'>': case u'?': case u'\\': case u'|':
            return true;
        default:
            return false;
    }
}

bool IsDroppedFromPath(char16_t c) {
    if (c < 0x20) return true;
    switch (c) {
        case u'"': case u'*': case u'?': case u'|':
            return true;
        default:
            return false;
    }
}

template <typename Pred>
void DropIf(std::u16string& text, Pred pred) {
    text.erase(std::remove_if(text.begin(), text.end(), pred), text.end());
}

}  // namespace

void CapUtf8Bytes(std::u16string& text, std::size_t maxBytes) {
    std::size_t bytes = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        std::size_t units = 1;
        std::size_t size;
        if (c < 0x80) {
            size = 1;
        } else if (c < 0x800) {
            size = 2;
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            size = 4;
            units = 2;
        } else {
            size = 3;  // the rest of the basic plane, or a lone surrogate written as U+FFFD
        }
        if (bytes + size > maxBytes) break;
        bytes += size;
        i += units;
    }
    text.resize(i);
}

void MakeValidFileName(std::u16string& name) {
    CapUtf8Bytes(name, kMaxFileNameBytes);
    DropIf(name, IsDroppedFromName);
    TrimString(name);
    for (char16_t& c : name) {
        if (c != u'.') break;
        c = u' ';
    }
    while (!name.empty() && name.back() == u'.') name.pop_back();
    TrimString(name);
}

void StripInvalidPathChars(std::u16string& path) {
    CapUtf8Bytes(path, kMaxFileNameBytes);
    DropIf(path, IsDroppedFromPath);
    TrimString(path);
}
