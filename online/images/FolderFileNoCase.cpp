/*
 * Tries the exact spelling with one direct check, then reads the folder entry by entry for a name
 * differing only in case. The returned path joins the caller's folder text with the spelling found
 * on disk, and stays empty on failure.
 */
#include "online/images/FolderFileNoCase.h"

#include <filesystem>
#include <system_error>

#include "core/io/NativePath.h"
#include "core/text/TextCleanup.h"
#include "core/text/TextConvert.h"

namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

bool FindFolderFileNoCase(std::u16string_view folder, std::u16string_view name, std::u16string& path) {
    path.clear();
    std::string native;
    if (name.empty() || !ToNativePath(folder, native)) return false;
    std::u16string exact(folder);
    exact += name;
    std::string nativeExact;
    if (ToNativePath(exact, nativeExact) && IsFile(nativeExact)) {
        path = std::move(exact);
        return true;
    }
    std::error_code error;
    fs::directory_iterator it(native, error);
    // A folder that cannot be opened, or an error midway, ends the loop and counts as not found.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::u16string entry = Utf8ToWide(it->path().filename().string());
        // Equal lengths turn the prefix test into a whole-name test: "cover.jpg.bak" (13) is
        // refused for "cover.jpg" (9).
        if (entry.size() == name.size() && StartsWithNoCase(entry, name) && IsFile(it->path())) {
            path = std::u16string(folder) + entry;
            return true;
        }
    }
    return false;
}
