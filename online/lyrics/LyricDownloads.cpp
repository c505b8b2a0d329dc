#include "online/lyrics/LyricDownloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include "core/io/FileSize.h"
#include "core/io/NativePath.h"
#include "core/io/UniqueFd.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/FileOps.h"
#include "gui/image/ImageFileType.h"
#include "online/TrackFileNames.h"
#include "online/http/HttpRequest.h"
#include "online/lyrics/LyricTextCheck.h"

namespace {

// Lyrics are a few kilobytes and covers a few hundred; anything far larger is not what was asked.
constexpr std::int64_t kMaxDownloadBytes = 16 * 1024 * 1024;
// How many numbered names a kept preview file tries before it gives up.
constexpr int kMaxNumberedNames = 100;

using Judge = bool (*)(const HttpRequest& request, std::u16string_view path);

bool IsSuccess(const HttpRequest& request) {
    return request.responseCode >= 200 && request.responseCode < 300;
}

// A lyric is whole when the server did not say its length, or said the length it has; a length
// of 0 is the server's way of saying it has none. Whole, it must still read as a lyric: a server
// may answer an error page with a success status.
bool KeepLyric(const HttpRequest& request, std::u16string_view path) {
    if (!IsSuccess(request)) return false;
    std::int64_t size = 0;
    if (request.contentLength >= 0 &&
        (request.contentLength == 0 || !TryGetFileSize(path, size) || size != request.contentLength))
        return false;
    return ReadsAsLyricText(path);
}

bool KeepPicture(const HttpRequest& request, std::u16string_view path) {
    std::int64_t size = 0;
    return IsSuccess(request) && TryGetFileSize(path, size) && size >= kMinDownloadedPictureBytes &&
           GetImageFileType(path) != ImageFileType::Unknown;
}

// The temporary file beside the target: ".NAME.dl-XXXXXX", made empty and unpredictable, removed
// at the end of the scope unless it was moved into place.
class TemporaryTarget {
public:
    ~TemporaryTarget() {
        if (!native_.empty()) ::unlink(native_.c_str());
    }

    bool Create(const std::string& folder, const std::string& name) {
        std::string pattern = folder + "." + name;
        // Room for the suffix within one disk name.
        const std::size_t limit = folder.size() + 200;
        if (pattern.size() > limit) {
            std::size_t cut = limit;
            while (cut > folder.size() && (static_cast<unsigned char>(pattern[cut]) & 0xC0) == 0x80) --cut;
            pattern.resize(cut);
        }
        pattern += ".dl-XXXXXX";
        UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd.IsValid()) return false;
        native_ = pattern;
        return true;
    }

    const std::string& native() const { return native_; }
    std::u16string wide() const { return Utf8ToWide(native_); }
    // The file is in place under another name; nothing to remove any more.
    void Release() { native_.clear(); }

private:
    std::string native_;
};

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

// "NAME.EXT" as "NAME (n).EXT" (the extension is what follows the last dot).
std::string NumberedName(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    return stem + " (" + std::to_string(n) + ")" + ext;
}

// Moves the judged file to its target. Replace renames over it; KeepExisting links it to the first
// name that is free (link never replaces), or takes an existing file with the same bytes.
bool Place(TemporaryTarget& temp, const std::string& folder, const std::string& name,
           DownloadPlacement placement, std::string& placed) {
    if (placement == DownloadPlacement::Replace) {
        placed = folder + name;
        if (::rename(temp.native().c_str(), placed.c_str()) != 0) return false;
        temp.Release();
        return true;
    }
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        placed = folder + (n == 1 ? name : NumberedName(name, n));
        if (::link(temp.native().c_str(), placed.c_str()) == 0) return true;  // the temporary name goes
        if (errno != EEXIST) return false;
        if (SameBytes(temp.native(), placed)) return true;
    }
    return false;
}

bool Download(const std::string& url, bool haveFolder, const std::u16string& folder,
              const std::u16string& name, Judge keep, DownloadPlacement placement, std::u16string& path) {
    path.clear();
    if (url.empty() || !haveFolder || !IsDirectory(folder)) return false;
    std::string nativeFolder, nativeName;
    if (name.empty() || !ToNativePath(folder, nativeFolder) || !ToNativePath(name, nativeName)) return false;

    TemporaryTarget temp;
    if (!temp.Create(nativeFolder, nativeName)) return false;
    HttpRequest request;
    request.maxBodyBytes = kMaxDownloadBytes;
    const std::u16string tempPath = temp.wide();
    if (!request.HttpDownloadToFile(url, tempPath) || !keep(request, tempPath)) return false;
    std::string placed;
    if (!Place(temp, nativeFolder, nativeName, placement, placed)) return false;
    path = Utf8ToWide(placed);
    return true;
}

}  // namespace

bool DownloadLyricFile(const LyricResult& result, std::u16string& path, DownloadPlacement placement) {
    std::u16string folder;
    const bool have = GetLyricFolder(folder);
    return Download(result.lyricUrl, have, folder, LyricFileName(result.artist, result.title), KeepLyric,
                    placement, path);
}

bool DownloadAlbumPicture(const LyricResult& result, std::u16string& path, DownloadPlacement placement) {
    std::u16string folder;
    const bool have = GetAlbumImageFolder(folder);
    return Download(result.albumCoverUrl, have, folder, AlbumPictureFileName(result.artist, result.album),
                    KeepPicture, placement, path);
}

bool DownloadArtistPicture(const LyricResult& result, std::u16string& path, DownloadPlacement placement) {
    std::u16string folder;
    const bool have = GetArtistImageFolder(folder);
    return Download(result.artistImageUrl, have, folder, ArtistPictureFileName(result.artist), KeepPicture,
                    placement, path);
}
