/*
 * Cuts UTF-16 paths at slashes and dots, by text alone and without asking the disk. The title and
 * the extension are sought only behind the last separator, so a dot in a folder's name does not
 * count: "/a.b/c" has the title "c" and no extension. HasExtension compares the tail of the path
 * directly instead.
 */
#include "core/util/PathParts.h"

namespace {

constexpr char16_t kSeparator = u'/';

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Index of the first character of the file name: just after the last separator, or 0.
std::size_t FileNameStart(std::u16string_view path) {
    const std::size_t sep = path.rfind(kSeparator);
    return sep == std::u16string_view::npos ? 0 : sep + 1;
}

}  // namespace

bool HasExtension(std::u16string_view path, std::u16string_view extension) {
    // Leaves at least one character before the extension, so start is 1 or more and the look at
    // start - 1 stays in range.
    if (path.size() <= extension.size()) return false;
    const std::size_t start = path.size() - extension.size();
    // With an empty extension this alone decides: the path must end in a dot.
    if (path[start - 1] != u'.') return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (FoldAscii(path[start + i]) != FoldAscii(extension[i])) return false;
    }
    return true;
}

std::u16string GetFolderPart(std::u16string_view path) {
    const std::size_t sep = path.rfind(kSeparator);
    if (sep == std::u16string_view::npos) return {};
    return std::u16string(path.substr(0, sep + 1));
}

std::u16string GetFileNamePart(std::u16string_view path) {
    const std::size_t sep = path.rfind(kSeparator);
    if (sep == std::u16string_view::npos) return {};
    return std::u16string(path.substr(sep + 1));
}

std::u16string GetFileTitle(std::u16string_view path) {
    const std::u16string_view name = path.substr(FileNameStart(path));
    const std::size_t dot = name.rfind(u'.');
    // Only the last dot counts: "a.tar.gz" gives "a.tar", while ".profile" gives an empty title.
    return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

std::u16string GetExtensionPart(std::u16string_view path) {
    const std::u16string_view name = path.substr(FileNameStart(path));
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return {};
    return std::u16string(name.substr(dot + 1));
}

std::u16string GetParentFolderName(std::u16string_view path) {
    const std::size_t last = path.rfind(kSeparator);
    // A separator at index 0 has no folder name before it, and leaving here keeps last - 1 from
    // wrapping.
    if (last == std::u16string_view::npos || last == 0) return {};
    const std::size_t before = path.rfind(kSeparator, last - 1);
    if (before == std::u16string_view::npos) return {};
    // In "/music/album/x.mp3" last is 12 and before is 6, so the 5 characters from index 7 give
    // "album".
    return std::u16string(path.substr(before + 1, last - before - 1));
}

void EnsureTrailingSlash(std::u16string& path) {
    if (path.empty() || path.back() != kSeparator) path.push_back(kSeparator);
}
