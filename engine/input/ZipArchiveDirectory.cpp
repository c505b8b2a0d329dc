/*
 * Keeps up to four parsed ZIP directories in one process-wide list ordered by use. A hit needs the
 * path and all the stat data in the key to match, so a changed file misses, and storing its new
 * directory drops the old one. Lookup and storing share one lock; making a key and folding names
 * touch no shared state.
 */
#include "engine/input/ZipArchiveDirectory.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/io/MemoryFileRegistry.h"
#include "core/io/NativePath.h"
#include "core/util/ByteLock.h"

namespace {

// Directories kept: an add of several archives at once, and the extraction of one member while
// another is being listed.
constexpr std::size_t kKeptDirectories = 4;

struct KeptDirectory {
    ZipDirectoryKey key;
    std::shared_ptr<const ZipDirectory> directory;
};

ByteLock gKeptLock;
std::vector<KeptDirectory> gKept;  // the most recently used last; under gKeptLock

}  // namespace

std::u16string FoldZipMemberName(std::u16string_view name) {
    std::u16string folded(name);
    // Only ASCII letters fold, unit for unit, so the length stays: "Art\É.MP3" becomes
    // "art/É.mp3".
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c == u'\\') c = u'/';
    }
    return folded;
}

std::int32_t ZipDirectory::Find(std::u16string_view name) const {
    // Matches only if the keys of byName were folded the same way.
    const auto found = byName.find(FoldZipMemberName(name));
    return found == byName.end() ? -1 : found->second;
}

bool MakeZipDirectoryKey(std::u16string_view path, ZipDirectoryKey& key) {
    if (path.empty() || IsMemoryFile(path)) return false;
    std::string native;
    if (!ToNativePath(path, native)) return false;
    struct stat st;
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    key.path = std::u16string(path);
    key.device = static_cast<std::uint64_t>(st.st_dev);
    key.inode = static_cast<std::uint64_t>(st.st_ino);
    key.size = static_cast<std::int64_t>(st.st_size);
    // Whole nanoseconds: 5 s and 7 ns give 5000000007.
    key.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::shared_ptr<const ZipDirectory> FindZipDirectory(const ZipDirectoryKey& key) {
    ByteLockGuard guard(gKeptLock);
    const auto found =
        std::find_if(gKept.begin(), gKept.end(), [&](const KeptDirectory& kept) { return kept.key == key; });
    if (found == gKept.end()) return nullptr;
    // Moves the hit to the back: A B C D with B found becomes A C D B.
    std::rotate(found, found + 1, gKept.end());
    // The returned share keeps the directory alive after its eviction.
    return gKept.back().directory;
}

void KeepZipDirectory(const ZipDirectoryKey& key, std::shared_ptr<const ZipDirectory> directory) {
    ByteLockGuard guard(gKeptLock);
    // One directory per path: an older one of a file since changed goes.
    std::erase_if(gKept, [&](const KeptDirectory& kept) { return kept.key.path == key.path; });
    // Runs after the same-path erase, so replacing an entry in a full list evicts no other
    // archive.
    if (gKept.size() >= kKeptDirectories) gKept.erase(gKept.begin());
    gKept.push_back(KeptDirectory{key, std::move(directory)});
}
