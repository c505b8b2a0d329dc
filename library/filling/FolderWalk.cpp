/*
 * Walks a directory tree depth first, turning the given path into a native one and each file's
 * path back into UTF-16 for the callback. One Walk carries both callbacks and the set of visited
 * folders through the recursion. A stop at any depth returns false through every level above it,
 * which ends the whole walk.
 */
#include "library/filling/FolderWalk.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "core/io/NativePath.h"

namespace fs = std::filesystem;

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool NameBefore(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(FoldAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached only by names that differ at most in ASCII case: "a.txt" and "A.txt" fold alike, and
    // the byte comparison puts "A.txt" first.
    return a < b;
}

struct Walk {
    const std::function<void(const std::u16string&)>& onFile;
    const std::function<bool()>& keepGoing;
    std::set<std::string> visited;  // canonical paths of the folders entered

    // False when stopped.
    bool Folder(const fs::path& folder, int depth) {
        std::error_code error;
        const fs::path canonical = fs::canonical(folder, error);
        // The canonical path has its links resolved, so a link back to a parent fails the insert.
        // Both cases give true, since false would end the whole walk.
        if (error || !visited.insert(canonical.native()).second) return true;
        std::vector<std::string> names;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        // An error partway ends the listing, but the names read so far are still walked.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            names.push_back(it->path().filename().native());
            if (!keepGoing()) return false;
        }
        std::sort(names.begin(), names.end(), NameBefore);
        for (const std::string& name : names) {
            if (!keepGoing()) return false;
            const fs::path path = folder / name;
            std::error_code kindError;
            const fs::file_status status = fs::status(path, kindError);
            if (kindError) continue;
            if (fs::is_directory(status)) {
                // The root has depth 0, so the deepest folder entered has depth 127.
                if (depth + 1 < kMaxFolderDepth && !Folder(path, depth + 1)) return false;
            } else if (fs::is_regular_file(status)) {
                onFile(FromNativePath(path.native()));
            }
        }
        return true;
    }
};

}  // namespace

bool WalkFolderTree(std::u16string_view folder, const std::function<void(const std::u16string& file)>& onFile,
                    const std::function<bool()>& keepGoing) {
    std::string native;
    if (!ToNativePath(folder, native)) return true;
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    Walk walk{onFile, keepGoing, {}};
    return walk.Folder(fs::path(native), 0);
}
