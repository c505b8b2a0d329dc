#pragma once

#include <string>
#include <string_view>

// Where the pictures downloaded for local tracks lie, named from their tags: the album picture
// folder + "ARTIST - ALBUM.image", the artist picture folder + "ARTIST.image", each made a valid
// file name that keeps its extension (MakeValidFileNameWithExtension). The downloads name their
// files with these, and the now-playing pictures look for them with the same. False (and `path`
// empty) without a data folder or for an empty artist. Any thread.
bool GetAlbumPicturePath(std::u16string_view artist, std::u16string_view album, std::u16string& path);
bool GetArtistPicturePath(std::u16string_view artist, std::u16string& path);
