#include "online/images/PicturePaths.h"

#include "core/settings/DataFolders.h"
#include "core/util/FileNames.h"

namespace {

// Named as the downloads name their files.
bool Compose(bool haveFolder, std::u16string folder, std::u16string_view stem, std::u16string& path) {
    path.clear();
    if (!haveFolder) return false;
    const std::u16string name = MakeValidFileNameWithExtension(stem, u".image");
    if (name.empty()) return false;
    path = std::move(folder) + name;
    return true;
}

}  // namespace

bool GetAlbumPicturePath(std::u16string_view artist, std::u16string_view album, std::u16string& path) {
    std::u16string folder;
    const bool have = GetAlbumImageFolder(folder);
    return Compose(have, std::move(folder), std::u16string(artist) + u" - " + std::u16string(album), path);
}

bool GetArtistPicturePath(std::u16string_view artist, std::u16string& path) {
    std::u16string folder;
    const bool have = GetArtistImageFolder(folder);
    return Compose(have, std::move(folder), artist, path);
}
