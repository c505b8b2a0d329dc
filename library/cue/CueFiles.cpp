#include "library/cue/CueFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/io/FileSize.h"
#include "core/io/NativePath.h"
#include "core/util/PathParts.h"
#include "library/cue/CueMediaLink.h"
#include "library/cue/CuePaths.h"

namespace {

bool Exists(std::u16string_view path) {
    std::int64_t size = 0;
    return TryGetFileSize(path, size);
}

// The names of the folder's entries whose name is <title>.<anything> (case-insensitive), sorted
// without regard to case (then exactly).
std::vector<std::u16string> NamesWithTitle(std::u16string_view folder, std::u16string_view title) {
    std::vector<std::u16string> names;
    std::string native;
    if (!ToNativePath(folder.empty() ? std::u16string_view(u".") : folder, native)) return names;
    const std::u16string prefix = std::u16string(title) + u".";
    std::error_code error;
    std::filesystem::directory_iterator it(native, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::u16string name = FromNativePath(it->path().filename().native());
        if (name == u"." || name == u"..") continue;
        if (CueStartsWithNoCase(name, prefix)) names.push_back(std::move(name));
        if (names.size() > 10000) break;  // a folder of this many namesakes is not worth sorting
    }
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        const std::u16string la = CueLowerAscii(a), lb = CueLowerAscii(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

}  // namespace

bool FindCompanionCue(std::u16string& out, std::u16string_view audioPath) {
    out.clear();
    if (audioPath.empty()) return false;
    const std::u16string folder = GetFolderPart(audioPath);
    const std::u16string title = GetFileTitle(audioPath);
    const std::u16string candidates[] = {std::u16string(audioPath) + u".cue", folder + title + u".cue"};
    for (const std::u16string& candidate : candidates) {
        if (Exists(candidate)) {
            out = candidate;
            return true;
        }
    }
    // The same names with the extension in any case ("Album.CUE"), in the same order; both start
    // with the title and a dot, so one listing of the folder finds either.
    const std::u16string fileName = std::u16string(audioPath.substr(folder.size()));
    const std::vector<std::u16string> names = NamesWithTitle(folder, title);
    for (const std::u16string& stem : {fileName, title}) {
        for (const std::u16string& name : names) {
            if (CueEqualsNoCase(name, stem + u".cue") && Exists(folder + name)) {
                out = folder + name;
                return true;
            }
        }
    }
    return false;
}

bool FindAudioByPattern(std::u16string& pattern) {
    if (pattern.size() < 2 || pattern.compare(pattern.size() - 2, 2, u".*") != 0) return false;
    const std::u16string stem = pattern.substr(0, pattern.size() - 2);
    const std::u16string folder = GetFolderPart(stem);
    const std::u16string title = stem.substr(folder.size());
    if (title.empty()) return false;
    for (const std::u16string& name : NamesWithTitle(folder, title)) {
        const std::u16string path = folder + name;
        if (CueIsAudioPath(path) && Exists(path)) {
            pattern = path;
            return true;
        }
    }
    return false;
}
