/*
 * Turns the text of the system's MIME database into two lookups: the types of a file extension,
 * and the parents or descendants of a type. The reading functions join the files of the system
 * data folders into one text; the parsers take such text as an argument and touch no disk
 * themselves. Order carries meaning, as types found earlier stay earlier in the results. Lines
 * that do not fit the format are skipped.
 */
#include "app/associations/SystemMimeTypes.h"

#include <algorithm>

#include "app/associations/AssociationFiles.h"
#include "platform/Folders.h"

namespace {

// A globs2 file far larger than any real one is not read.
constexpr std::int64_t kMaxGlobsFileSize = 8 << 20;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The linear search keeps the order in which types were found, which a sorted set would lose.
void AddOnce(std::vector<std::string>& types, std::string_view type) {
    if (std::find(types.begin(), types.end(), type) == types.end()) types.emplace_back(type);
}

void CollectFromGlobs(std::string_view text, std::string_view extension, std::vector<std::string>& types) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line end gives npos: substr has then taken the whole rest, and
        // emptying the text here ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        // weight:type:glob[:flags[:...]]
        const std::size_t first = line.find(':');
        if (first == std::string_view::npos) continue;
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        // In "50:audio/ogg:*.ogg" first is 2 and second is 12, so the type is the 9 characters
        // from position 3.
        const std::string_view type = line.substr(first + 1, second - first - 1);
        std::string_view glob = line.substr(second + 1);
        std::string_view flags;
        if (const std::size_t third = glob.find(':'); third != std::string_view::npos) {
            flags = glob.substr(third + 1);
            glob = glob.substr(0, third);
        }
        // The program's own types are passed over so that they never count as an answer from the
        // system. Everything after "*." is compared as one piece, so "*.tar.gz" fits the extension
        // "tar.gz" but not "gz".
        if (type.empty() || type.starts_with(kOwnMimeTypePrefix) || !glob.starts_with("*.")) continue;
        const std::string_view globExtension = glob.substr(2);
        const bool caseSensitive = flags.find("cs") != std::string_view::npos;
        if (caseSensitive ? globExtension == extension : SameWithoutCase(globExtension, extension))
            AddOnce(types, type);
    }
}

std::vector<std::string> KeepAudio(std::vector<std::string> types) {
    const bool anyAudio =
        std::any_of(types.begin(), types.end(), [](const std::string& t) { return t.starts_with("audio/"); });
    // Runs only when an audio type was found, so a list of video types alone is kept whole and not
    // emptied.
    if (anyAudio) std::erase_if(types, [](const std::string& t) { return !t.starts_with("audio/"); });
    return types;
}

}  // namespace

std::vector<std::string> MimeTypesFromGlobs(std::string_view globsText, std::string_view extension) {
    std::vector<std::string> types;
    CollectFromGlobs(globsText, extension, types);
    return KeepAudio(std::move(types));
}

namespace {

std::string ReadSystemMimeFiles(const char* name) {
    std::string all;
    for (const std::string& folder : platform::SystemDataFolders()) {
        std::string text;
        if (ReadTextFile(folder + "mime/" + name, text, kMaxGlobsFileSize) != TextFileRead::Read) continue;
        all += text;
        // Without this, the last line of one file could run into the first line of the next and
        // spoil both.
        if (!all.empty() && all.back() != '\n') all += '\n';
    }
    return all;
}

// Walks the relation breadth first from the type, each type once, the type itself first.
std::vector<std::string> Walk(const std::multimap<std::string, std::string, std::less<>>& next,
                              std::string_view type) {
    std::vector<std::string> seen{std::string(type)};
    // The list is result and queue in one: it grows during the loop, so it is walked by index, as
    // an iterator could become invalid. A cycle in the relations still ends, because a type
    // already seen is not added again.
    for (std::size_t at = 0; at < seen.size(); ++at) {
        const auto [begin, end] = next.equal_range(seen[at]);
        for (auto it = begin; it != end; ++it) AddOnce(seen, it->second);
    }
    return seen;
}

}  // namespace

std::string ReadSystemGlobs() { return ReadSystemMimeFiles("globs2"); }

std::string ReadSystemSubclasses() { return ReadSystemMimeFiles("subclasses"); }

MimeTypeTree::MimeTypeTree(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t blank = line.find(' ');
        if (blank == 0 || blank == std::string_view::npos || blank + 1 == line.size()) continue;
        const std::string child(line.substr(0, blank));
        const std::string parent(line.substr(blank + 1));
        if (child == parent) continue;
        // Both directions are stored, so walking up or down is a lookup by key; a type may have
        // several parents as well as several children.
        parents_.emplace(child, parent);
        children_.emplace(parent, child);
    }
}

std::vector<std::string> MimeTypeTree::SelfAndParents(std::string_view type) const { return Walk(parents_, type); }

std::vector<std::string> MimeTypeTree::Descendants(std::string_view type) const {
    std::vector<std::string> below = Walk(children_, type);
    // Walk puts the type itself first, so there is always an element to take off.
    below.erase(below.begin());
    return below;
}

std::string OwnMimeTypeOf(std::string_view extension) {
    std::string type(kOwnMimeTypePrefix);
    for (char c : extension) type += Lower(c);
    return type;
}
