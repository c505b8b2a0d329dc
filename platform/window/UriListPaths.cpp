/*
 * Walks the list through a shrinking view of the caller's text, trims each line and hands it to a
 * check that either yields a decoded path or drops the line. Dropped lines are not reported; the
 * paths kept stay in list order, duplicates included.
 */
#include "platform/window/UriListPaths.h"

#include "core/text/PercentEscapes.h"

namespace platform {
namespace {

// `prefix` must be lower case, since only `text` is folded, and only its ASCII letters.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

// The path of one "file:" URI; false when the URI names no local file.
bool LocalPath(std::string_view uri, std::string& path) {
    if (!StartsWithNoCase(uri, "file:")) return false;
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return false;
        const std::string_view host = rest.substr(0, slash);
        // The length test makes the prefix match exact; without it "localhost2" would pass.
        if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) return false;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/') return false;
    // A query or fragment is no part of a file's name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Decoding follows the cut, so an escaped "#" stays in the name: "/a%23b#c" gives "/a#b".
    path = PercentDecodeBytes(rest);
    return !path.empty() && path.find('\0') == std::string::npos;
}

}  // namespace

std::vector<std::string> LocalPathsFromUriList(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // On the last line `end` is npos, and npos + 1 wraps to 0, which would repeat the list
        // forever.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string path;
        if (LocalPath(line, path)) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace platform
