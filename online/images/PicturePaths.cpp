/*
 * Joins the image folder with a file name made from the tags to give the path where a downloaded
 * album or artist picture belongs, without checking that the file exists.
 */
#include "online/images/PicturePaths.h"

#include "core/settings/DataFolders.h"
#include "online/TrackFileNames.h"

namespace {

bool Compose(bool haveFolder, std::u16string folder, const std::u16string& name, std::u16string& path) {
    path.clear();
    // An empty name would otherwise yield the bare folder as a path.
    if (!haveFolder || name.empty()) return false;
    path = std::move(folder) + name;
    return true;
}

}  // namespace

bool GetAlbumPicturePath(std::u16string_view artist, std::u16string_view album, std::u16string& path) {
    std::u16string folder;
    const bool have = GetAlbumImageFolder(folder);
    return Compose(have, std::move(folder), AlbumPictureFileName(artist, album), path);
}

bool GetArtistPicturePath(std::u16string_view artist, std::u16string& path) {
    std::u16string folder;
    const bool have = GetArtistImageFolder(folder);
    return Compose(have, std::move(folder), ArtistPictureFileName(artist), path);
}
