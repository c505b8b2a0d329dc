#include "online/images/ImageCachePurge.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/io/NativePath.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/FileOps.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kMaxImageAge = std::chrono::hours(24);

// Only the cache's own pictures: regular files whose name ends in ".image" (the downloads' part
// files included, which end so too).
bool IsPictureFile(const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) return false;
    const std::string name = entry.path().filename().string();
    return name.size() > 6 && name.ends_with(".image");
}

struct Kept {
    fs::file_time_type written;
    std::string path;
};

void Delete(const std::string& path) { DeleteFileForced(Utf8ToWide(path)); }

}  // namespace

void PurgeImageCache() {
    std::u16string folder;
    std::string native;
    if (!GetImageCacheFolder(folder) || !ToNativePath(folder, native)) return;
    std::error_code error;
    fs::directory_iterator it(native, error);
    if (error) return;
    // 1. Collect first, delete after: removing entries while reading the folder may skip some.
    const fs::file_time_type now = fs::file_time_type::clock::now();
    std::vector<std::string> doomed;
    std::vector<Kept> kept;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        if (!IsPictureFile(entry)) continue;
        std::error_code timeError;
        const fs::file_time_type written = entry.last_write_time(timeError);
        const std::string path = entry.path().string();
        // A time in the future counts by its distance too.
        if (timeError || (written > now ? written - now : now - written) > kMaxImageAge) {
            doomed.push_back(path);
        } else {
            kept.push_back({written, path});
        }
    }
    for (const std::string& path : doomed) Delete(path);
    // 2. The oldest beyond the cap (equal times by name, so the result does not hang on the
    // folder's order).
    if (kept.size() <= kMaxCachedImages) return;
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.written != b.written ? a.written < b.written : a.path < b.path;
    });
    for (std::size_t i = 0; i < kept.size() - kMaxCachedImages; ++i) Delete(kept[i].path);
}
