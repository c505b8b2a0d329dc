#include "core/settings/DataFolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/text/TextConvert.h"
#include "core/util/FileOps.h"
#include "core/util/Log.h"
#include "core/util/SystemInfo.h"

namespace {

constexpr char16_t kDefaultFolderName[] = u"KELVARO/";
constexpr char16_t kPortableFolderName[] = u"KELVARO_CONFIG/";
constexpr char16_t kFindMeName[] = u"FIND.ME";
constexpr char16_t kConfigPathName[] = u"CONFIG.PATH";
constexpr char16_t kLocalFolderName[] = u"LOCAL/";

// The process-wide paths. Guarded by gFoldersLock.
struct FolderPaths {
    std::u16string root;
    std::u16string cache, imageCache, lyricCache;
    std::u16string image, albumImage, artistImage;
    std::u16string local, lyric, system;
};

std::mutex gFoldersLock;
FolderPaths gFolders;

std::u16string WithSlash(std::u16string path) {
    if (!path.empty() && path.back() != u'/') path += u'/';
    return path;
}

// The default folder inside the user's data folder; empty when that is unknown.
std::u16string DefaultFolderOf(const DataFolderPlaces& places) {
    if (places.appDataFolder.empty()) return {};
    return WithSlash(places.appDataFolder) + kDefaultFolderName;
}

bool CopyOut(const std::u16string FolderPaths::*member, std::u16string& out) {
    std::lock_guard<std::mutex> lock(gFoldersLock);
    out = gFolders.*member;
    return !out.empty();
}

// The names the program gives files directly in the cache folder: the online list cache files are
// named by their list's service identifier (a two-letter kind prefix, then letters, digits, "_" or
// "-"), and an interrupted atomic save leaves "." + such a name + ".tmp-" + six characters.
bool IsServiceIdName(std::string_view name) {
    static constexpr const char* kPrefixes[] = {"tr", "ar", "al", "pl", "rd", "ps"};
    if (name.size() <= 2) return false;
    bool prefixed = false;
    for (const char* prefix : kPrefixes) prefixed = prefixed || name.substr(0, 2) == prefix;
    if (!prefixed) return false;
    for (const char c : name.substr(2)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsCacheFileName(std::string_view name) {
    if (IsServiceIdName(name)) return true;
    constexpr std::string_view kTemporaryMark = ".tmp-";
    constexpr std::size_t kTemporarySuffix = 6;
    if (name.size() < 1 + kTemporaryMark.size() + kTemporarySuffix || name[0] != '.') return false;
    const std::size_t mark = name.size() - kTemporarySuffix - kTemporaryMark.size();
    if (name.substr(mark, kTemporaryMark.size()) != kTemporaryMark) return false;
    return IsServiceIdName(name.substr(1, mark - 1));
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

DataFolderPlaces CurrentDataFolderPlaces() {
    DataFolderPlaces places;
    places.appDataFolder = GetAppDataFolder();
    places.programFolder = GetProgramFolder();
    return places;
}

bool EnsureDirectory(std::u16string_view path) {
    if (path.empty()) return false;
    std::string native = WideToUtf8(path);
    if (native.find('\0') != std::string::npos) return false;
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    struct stat st;
    if (::stat(native.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Make each missing level from the top down; a level that exists already (or was just made
    // by someone else) is fine, and the final test decides.
    for (std::size_t slash = native.find('/', 1); ; slash = native.find('/', slash + 1)) {
        const std::string level = slash == std::string::npos ? native : native.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST &&
            !(::stat(level.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            break;
        }
        if (slash == std::string::npos) break;
    }
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFindMeFile(std::u16string_view defaultRoot, std::u16string_view programFolder) {
    if (programFolder.empty() || defaultRoot.empty()) return false;
    Json::Value findMe(Json::objectValue);
    JsonSetWString(programFolder, findMe["exe_path"]);
    return SaveJsonFile(findMe, std::u16string(defaultRoot) + kFindMeName);
}

void ResolveDataRoot(const DataFolderPlaces& places, std::u16string& root) {
    // 1. A root the user chose, while it still exists. Only an absolute path counts: a relative one
    //    would depend on the folder the program was started from.
    const std::u16string defaultFolder = DefaultFolderOf(places);
    if (!defaultFolder.empty()) {
        Json::Value configPath;
        std::u16string chosen;
        if (LoadJsonFile(configPath, defaultFolder + kConfigPathName) && configPath.isObject() &&
            JsonMember(configPath, "config_path").isString() &&
            JsonGetWString(JsonMember(configPath, "config_path"), chosen) && !chosen.empty() &&
            chosen.front() == u'/' && IsDirectory(chosen)) {
            root = WithSlash(chosen);
            return;
        }
    }
    // 2. A portable installation keeps its data beside the program.
    if (!places.programFolder.empty()) {
        const std::u16string portable = WithSlash(places.programFolder) + kPortableFolderName;
        if (IsDirectory(portable)) {
            root = portable;
            return;
        }
    }
    // 3. Otherwise the default folder stays.
}

std::u16string ExpectedLocalFolder(const DataFolderPlaces& places) {
    std::u16string root = DefaultFolderOf(places);
    if (root.empty()) return {};
    ResolveDataRoot(places, root);
    return root + kLocalFolderName;
}

bool SetupDataFolders() { return SetupDataFolders(CurrentDataFolderPlaces()); }

bool SetupDataFolders(const DataFolderPlaces& places) {
    // 1. Nothing is stored or read while the root is not settled.
    {
        std::lock_guard<std::mutex> lock(gFoldersLock);
        gFolders.system.clear();
        gFolders.local.clear();
        gFolders.cache.clear();
    }
    // 2. The default folder.
    const std::u16string defaultFolder = DefaultFolderOf(places);
    if (defaultFolder.empty() || !EnsureDirectory(defaultFolder)) {
        LogLine("data folder %s cannot be made: settings and lists are neither read nor saved in this run",
                WideToUtf8(defaultFolder).c_str());
        return false;
    }
    // 3.
    WriteFindMeFile(defaultFolder, WithSlash(places.programFolder));
    // 4.
    std::u16string root = defaultFolder;
    ResolveDataRoot(places, root);
    // 5. The sub-folders, each made in this order (a parent always before its children).
    FolderPaths paths;
    paths.root = root;
    paths.cache = root + u"CACHE/";
    paths.imageCache = paths.cache + u"IMAGE/";
    paths.lyricCache = paths.cache + u"LYRIC/";
    paths.image = root + u"IMAGE/";
    paths.albumImage = paths.image + u"ALBUM/";
    paths.artistImage = paths.image + u"ARTIST/";
    paths.local = root + kLocalFolderName;
    paths.lyric = root + u"LYRIC/";
    paths.system = root + u"SYSTEM/";
    for (const std::u16string* folder : {&paths.cache, &paths.imageCache, &paths.lyricCache, &paths.image,
                                         &paths.albumImage, &paths.artistImage, &paths.local, &paths.lyric,
                                         &paths.system}) {
        EnsureDirectory(*folder);
    }
    std::lock_guard<std::mutex> lock(gFoldersLock);
    gFolders = std::move(paths);
    return true;
}

bool GetDataRoot(std::u16string& root) { return CopyOut(&FolderPaths::root, root); }

void SetDataRoot(std::u16string_view root) {
    std::lock_guard<std::mutex> lock(gFoldersLock);
    gFolders.root = WithSlash(std::u16string(root));
}

bool SaveDataRootLocation() { return SaveDataRootLocation(CurrentDataFolderPlaces()); }

bool SaveDataRootLocation(const DataFolderPlaces& places) {
    std::u16string root;
    if (!GetDataRoot(root) || root.front() != u'/') return false;
    // 1. The chosen folder must be usable now, or the restart would find nothing there.
    if (!EnsureDirectory(root)) return false;
    // 2. Without the default folder the choice cannot be remembered, and the restart would come up
    //    on the old root: that is a failure too.
    const std::u16string defaultFolder = DefaultFolderOf(places);
    if (defaultFolder.empty() || !EnsureDirectory(defaultFolder)) return false;
    Json::Value configPath(Json::objectValue);
    JsonSetWString(root, configPath["config_path"]);
    if (!SaveJsonFile(configPath, defaultFolder + kConfigPathName)) {
        LogLine("the new data folder cannot be recorded in %s", WideToUtf8(defaultFolder + kConfigPathName).c_str());
        return false;
    }
    return true;
}

void EmptyCacheFolder() {
    std::u16string cache;
    if (!GetCacheFolder(cache)) return;
    const std::string folder = WideToUtf8(cache);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    // Collect first, delete after: removing entries while reading the folder may skip some.
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!IsCacheFileName(name)) continue;
        struct stat st;
        if (::lstat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) doomed.push_back(name);
    }
    dir.reset();
    for (const std::string& name : doomed) DeleteFileForced(Utf8ToWide(folder + name));
}

bool GetCacheFolder(std::u16string& path) { return CopyOut(&FolderPaths::cache, path); }
bool GetImageCacheFolder(std::u16string& path) { return CopyOut(&FolderPaths::imageCache, path); }
bool GetLyricCacheFolder(std::u16string& path) { return CopyOut(&FolderPaths::lyricCache, path); }
bool GetAlbumImageFolder(std::u16string& path) { return CopyOut(&FolderPaths::albumImage, path); }
bool GetArtistImageFolder(std::u16string& path) { return CopyOut(&FolderPaths::artistImage, path); }
bool GetLocalFolder(std::u16string& path) { return CopyOut(&FolderPaths::local, path); }
bool GetLyricFolder(std::u16string& path) { return CopyOut(&FolderPaths::lyric, path); }
bool GetSystemFolder(std::u16string& path) { return CopyOut(&FolderPaths::system, path); }

void ClearDataFolders() {
    std::lock_guard<std::mutex> lock(gFoldersLock);
    gFolders = FolderPaths();
}
