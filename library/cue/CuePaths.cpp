/*
 * Compares and joins path text without touching the disk. Case folding covers ASCII letters only
 * and keeps the length, which lets CueEqualsNoCase be a size test plus a prefix test. CueJoinPath
 * recognises only "/" as a leading separator, so backslashes go through CueSlashes first.
 */
#include "library/cue/CuePaths.h"

#include <filesystem>

#include "core/io/NativePath.h"

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

std::u16string CueSlashes(std::u16string_view path) {
    std::u16string out(path);
    for (char16_t& c : out) {
        if (c == u'\\') c = u'/';
    }
    return out;
}

std::u16string CueLowerAscii(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = Lower(c);
    return out;
}

bool CueStartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

bool CueEqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CueStartsWithNoCase(a, b);
}

bool CueIsAbsolute(std::u16string_view path) {
    return (!path.empty() && (path[0] == u'/' || path[0] == u'\\')) || (path.size() >= 2 && path[1] == u':');
}

std::u16string CueJoinPath(std::u16string_view folder, std::u16string_view relative) {
    std::string base, rest;
    if (!ToNativePath(relative, rest)) return {};
    std::filesystem::path full;
    if (!relative.empty() && relative[0] == u'/') {
        full = std::filesystem::path(rest);
    } else {
        if (!folder.empty() && !ToNativePath(folder, base)) return {};
        // With the folder /Music/Album, ../CD1/a.wav becomes /Music/CD1/a.wav after the folding
        // below, which is purely textual and follows no symbolic links. An empty folder leaves the
        // relative path without a prefix.
        full = std::filesystem::path(base) / rest;
    }
    return FromNativePath(full.lexically_normal().generic_string());
}
