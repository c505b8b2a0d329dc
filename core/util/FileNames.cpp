/*
 * Cleans free text into names and paths that fit a byte limit. Each in-place cleaner caps the
 * UTF-8 size first, then drops forbidden characters, then trims, so characters dropped later still
 * count towards the cap. The variant with an extension shortens the stem beforehand and passes the
 * joined name through the plain cleaner, so both follow the same rules.
 */
#include "core/util/FileNames.h"

#include <algorithm>
#include <cstdio>

#include "core/text/Fnv1a.h"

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

// The UTF-8 size of the character at i, and how many units it takes (2 for a surrogate pair).
std::size_t Utf8SizeAt(std::u16string_view text, std::size_t i, std::size_t& units) {
    const char16_t c = text[i];
    units = 1;
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    // The bounds test comes before the look at the next unit: a high surrogate that ends the text
    // counts as a lone one.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 4;
    }
    return 3;  // the rest of the basic plane, or a lone surrogate written as U+FFFD
}

std::size_t Utf8Size(std::u16string_view text) {
    std::size_t bytes = 0;
    for (std::size_t i = 0, units = 1; i < text.size(); i += units) bytes += Utf8SizeAt(text, i, units);
    return bytes;
}

}  // namespace

void CapUtf8Bytes(std::u16string& text, std::size_t maxBytes) {
    std::size_t bytes = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t units = 1;
        const std::size_t size = Utf8SizeAt(text, i, units);
        // Stops in front of the first character that does not fit: with 254 of 255 bytes used, a
        // 3-byte character is left out whole, and so is everything after it.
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
    // Only the leading run of dots becomes spaces, which the second trim removes: "..a.b." turns
    // into "  a.b." here, loses its last dot below and ends as "a.b".
    for (char16_t& c : name) {
        if (c != u'.') break;
        c = u' ';
    }
    while (!name.empty() && name.back() == u'.') name.pop_back();
    TrimString(name);
}

std::u16string MakeValidFileNameWithExtension(std::u16string_view stem, std::u16string_view extension) {
    if (stem.empty()) return {};
    std::u16string cleaned(stem);
    DropIf(cleaned, IsDroppedFromName);
    // Blanks and dots alone are trimmed away whole.
    if (std::none_of(cleaned.begin(), cleaned.end(), [](char16_t c) { return c > u' ' && c != u'.'; })) {
        char hex[16];
        // Hashes the stem as it was given, not the cleaned text, so that stems which clean to
        // nothing can still get different names.
        std::snprintf(hex, sizeof hex, "_%08x", static_cast<unsigned>(HashPath(stem)));
        // Nine characters: the underscore and eight digits, without the terminator.
        cleaned.assign(hex, hex + 9);
    }
    const std::size_t extensionBytes = Utf8Size(extension);
    // With ".LRC" (4 bytes) the stem keeps at most 251 bytes. An extension of 255 bytes or more
    // leaves the stem none, and the test keeps the unsigned subtraction from wrapping.
    CapUtf8Bytes(cleaned, extensionBytes < kMaxFileNameBytes ? kMaxFileNameBytes - extensionBytes : 0);
    std::u16string name = cleaned + std::u16string(extension);
    MakeValidFileName(name);
    return name;
}

void StripInvalidPathChars(std::u16string& path) {
    CapUtf8Bytes(path, kMaxFileNameBytes);
    DropIf(path, IsDroppedFromPath);
    TrimString(path);
}
