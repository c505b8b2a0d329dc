#include "library/cue/CueFiles.h"

#include <algorithm>
#include <cstdint>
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

// The names of the folder's entries that `keep` accepts, at most `most` of them, sorted without
// regard to case (then exactly). False when the folder cannot be listed.
template <typename Keep>
bool ListNames(std::u16string_view folder, std::vector<std::u16string>& names, std::size_t most,
               const Keep& keep) {
    names.clear();
    std::string native;
    if (!ToNativePath(folder.empty() ? std::u16string_view(u".") : folder, native)) return false;
    std::error_code error;
    std::filesystem::directory_iterator it(native, error), end;
    if (error) return false;
    for (; !error && it != end; it.increment(error)) {
        std::u16string name = FromNativePath(it->path().filename().native());
        if (name == u"." || name == u"..") continue;
        if (keep(name)) names.push_back(std::move(name));
        if (names.size() >= most) break;
    }
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        const std::u16string la = CueLowerAscii(a), lb = CueLowerAscii(b);
        return la != lb ? la < lb : a < b;
    });
    return true;
}

// The names of the folder's entries whose name is <title>.<anything> (case-insensitive).
std::vector<std::u16string> NamesWithTitle(std::u16string_view folder, std::u16string_view title) {
    const std::u16string prefix = std::u16string(title) + u".";
    std::vector<std::u16string> names;
    // A folder of more namesakes than this is not worth sorting.
    ListNames(folder, names, 10001,
              [&](const std::u16string& name) { return CueStartsWithNoCase(name, prefix); });
    return names;
}

// The companion sheet: the exact names first, then the same names with ".cue" in any case among
// `listNames()` (the folder's entries, sorted as ListNames sorts them, asked for only when no
// exact name exists), each in the order <file name>.cue, <file title>.cue.
template <typename ListNamesFn>
bool ChooseCompanion(std::u16string& out, std::u16string_view audioPath, const ListNamesFn& listNames) {
    const std::u16string folder = GetFolderPart(audioPath);
    const std::u16string fileName = std::u16string(audioPath.substr(folder.size()));
    const std::u16string title = GetFileTitle(audioPath);
    for (const std::u16string& stem : {fileName, title}) {
        if (Exists(folder + stem + u".cue")) {
            out = folder + stem + u".cue";
            return true;
        }
    }
    const std::vector<std::u16string>& names = listNames();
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

}  // namespace

bool ListSheetNames(std::u16string_view folder, std::vector<std::u16string>& names) {
    return ListNames(folder, names, SIZE_MAX,
                     [](const std::u16string& name) { return HasExtension(name, u"cue"); });
}

bool FindCompanionCueAmong(std::u16string& out, std::u16string_view audioPath,
                           const std::vector<std::u16string>& sheetNames) {
    out.clear();
    if (audioPath.empty() || sheetNames.empty()) return false;
    return ChooseCompanion(out, audioPath,
                           [&]() -> const std::vector<std::u16string>& { return sheetNames; });
}

bool FindCompanionCue(std::u16string& out, std::u16string_view audioPath) {
    out.clear();
    if (audioPath.empty()) return false;
    std::vector<std::u16string> names;
    // The same names with the extension in any case ("Album.CUE") both start with the title and a
    // dot, so one listing of the folder finds either.
    return ChooseCompanion(out, audioPath, [&]() -> const std::vector<std::u16string>& {
        names = NamesWithTitle(GetFolderPart(audioPath), GetFileTitle(audioPath));
        return names;
    });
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
