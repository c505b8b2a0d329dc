/*
 * Finds a file by trying the path as written and then comparing folder entries with A-Z folded.
 * Find splits the path at its last slash, gets the folder's listing from ListFolder and opens each
 * entry that Matches returns until one proves to be a file. ListFolder goes to the parent by
 * recursion when a folder cannot be read, so wrong case in several parts of a path is resolved
 * from the top down. Listings, unreadable ones included, are kept under the folder's name as
 * asked.
 */
#include "core/io/FindFileNoCase.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "core/io/FileSource.h"
#include "core/io/NativePath.h"

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// UTF-8 bytes of other letters are all 0x80 or above, so folding bytes folds A-Z only.
bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool OpensAsFile(std::string_view nativePath) { return FileSource().Open(FromNativePath(nativePath)); }

bool OpensAsFolder(const std::string& utf8Path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(utf8Path.c_str()), ::closedir);
    return dir != nullptr;
}

}  // namespace

NoCaseFileFinder::Listing NoCaseFileFinder::ReadFolder(const std::string& actual) {
    Listing listing;
    // An empty folder comes from a path without a slash. opendir needs "." for it, but
    // listing.folder stays empty, so results get no "./" in front.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(actual.empty() ? "." : actual.c_str()), ::closedir);
    if (!dir) return listing;
    ++foldersRead_;
    listing.readable = true;
    listing.folder = actual;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        listing.names.append(name);
        // The entries "ab" and "cde" give names "abcde" and ends 2 and 5; each name starts where
        // the one before it ends.
        listing.ends.push_back(static_cast<std::uint32_t>(listing.names.size()));
    }
    return listing;
}

const NoCaseFileFinder::Listing& NoCaseFileFinder::ListFolder(const std::string& folder) {
    if (const auto it = listings_.find(folder); it != listings_.end()) return it->second;

    Listing listing = ReadFolder(folder);
    // The recursion stops at the empty folder and at "/", which have no parent to search.
    if (!listing.readable && !folder.empty() && folder != "/") {
        // The folder as written is missing: look for its last part in the parent without case.
        const std::string_view trimmed(folder.data(), folder.size() - 1);
        // For "a/LRC/" the trimmed text is "a/LRC", which gives the parent "a/" and the part
        // "LRC"; for "LRC/" the parent is empty.
        const std::size_t slash = trimmed.rfind('/');
        const std::string parent(slash == std::string_view::npos ? std::string_view()
                                                                 : trimmed.substr(0, slash + 1));
        const std::string_view part = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
        if (!part.empty() && part != "." && part != "..") {
            const Listing& above = ListFolder(parent);
            if (above.readable) {
                for (std::string_view match : Matches(above, part)) {
                    std::string candidate = above.folder;
                    candidate.append(match).push_back('/');
                    if (!OpensAsFolder(candidate)) continue;
                    listing = ReadFolder(candidate);
                    if (listing.readable) break;
                }
            }
        }
    }
    // Nodes of an unordered_map stay where they are, so references handed out earlier hold.
    return listings_.emplace(folder, std::move(listing)).first->second;
}

// The views returned point into listing.names, so they hold only as long as the listing does.
std::vector<std::string_view> NoCaseFileFinder::Matches(const Listing& listing, std::string_view name) {
    std::vector<std::string_view> out;
    std::uint32_t start = 0;
    for (const std::uint32_t end : listing.ends) {
        const std::string_view entry(listing.names.data() + start, end - start);
        start = end;
        if (EqualNoCaseAscii(entry, name)) out.push_back(entry);
    }
    // readdir promises no order; sorting makes the choice repeatable, with "A.lrc" ahead of
    // "a.LRC".
    std::sort(out.begin(), out.end());
    return out;
}

bool NoCaseFileFinder::Find(std::u16string_view path, std::u16string& found) {
    found.clear();
    if (path.empty()) return false;
    if (FileSource().Open(path)) {
        found.assign(path);
        return true;
    }
    std::string native;
    if (!ToNativePath(path, native)) return false;
    const std::size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    const std::string_view name =
        slash == std::string::npos ? std::string_view(native) : std::string_view(native).substr(slash + 1);
    if (name.empty()) return false;
    const Listing& listing = ListFolder(folder);
    if (!listing.readable) return false;
    for (std::string_view match : Matches(listing, name)) {
        // The folder is taken in its spelling on disk, so the result may differ from the path
        // there too: "LRC/a.lrc" can give "lrc/A.LRC".
        std::string candidate = listing.folder;
        candidate.append(match);
        if (OpensAsFile(candidate)) {
            found = FromNativePath(candidate);
            return true;
        }
    }
    return false;
}

bool FindFileNoCase(std::u16string_view path, std::u16string& found) {
    NoCaseFileFinder finder;
    return finder.Find(path, found);
}
