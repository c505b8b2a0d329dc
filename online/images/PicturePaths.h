#pragma once

#include <string>
#include <string_view>

// Where the pictures downloaded for local tracks lie, named from their tags: the album picture
// folder + AlbumPictureFileName, the artist picture folder + ArtistPictureFileName (see
// online/TrackFileNames.h). The downloads name their files the same way, and the now-playing
// pictures look for them here. False (and `path` empty) without a data folder, or when the name
// would not say whose picture it is: without an album, or without an artist. Any thread.
bool GetAlbumPicturePath(std::u16string_view artist, std::u16string_view album, std::u16string& path);
bool GetArtistPicturePath(std::u16string_view artist, std::u16string& path);
