#pragma once

#include <cstdint>
#include <string>

#include "online/lyrics/LyricResult.h"

// The lyric and the two pictures of a search result, downloaded into the data folder under the
// result's names (online/TrackFileNames.h, the names the lookups use):
//   lyric          LYRIC/        artist + " - " + title + ".LRC"
//   album cover    IMAGE/ALBUM/  artist + " - " + album + ".image"
//   artist picture IMAGE/ARTIST/ artist + ".image"
// A result without the part that says whose a file is (no title for the lyric, no album for
// the cover, no artist for the artist picture) gets no such file.
// A file arrives whole under a temporary name beside its target and is judged there; only a kept
// file is moved into place, so a failed, cut or refused download never touches a file already
// there. Kept are: a lyric answered with a success status whose Content-Length is absent or equal
// to the file's size (0 or a different size is refused) and that reads as a lyric
// (ReadsAsLyricText: no markup page, no undecodable bytes, a time-stamped line); a picture of more than 1,024
// bytes that is an image file by its first bytes.
//
// Worker threads; blocking (20 s to connect, 20 s in all). Each gives true with the path of the
// kept file, false (path empty) when the address is empty, the folder is not available, the
// result has no name for the file, the transfer failed or the file was refused.

// How a kept file meets a different file already at its target name.
enum class DownloadPlacement : std::uint8_t {
    // The new file replaces it in one step (the automatic download, which runs only for a track
    // whose lyrics were not found).
    Replace,
    // It stays as it is: the new file takes the first free name "NAME (2).EXT", "NAME (3).EXT"...
    // (the dialog's preview, which must not undo a file the user keeps before they chose). A file
    // with the same bytes is taken as it is.
    KeepExisting,
};

bool DownloadLyricFile(const LyricResult& result, std::u16string& path,
                       DownloadPlacement placement = DownloadPlacement::Replace);
bool DownloadAlbumPicture(const LyricResult& result, std::u16string& path,
                          DownloadPlacement placement = DownloadPlacement::Replace);
bool DownloadArtistPicture(const LyricResult& result, std::u16string& path,
                           DownloadPlacement placement = DownloadPlacement::Replace);

// Pictures this size or smaller are refused (the server sends tiny placeholders for "no picture").
inline constexpr std::int64_t kMinDownloadedPictureBytes = 1025;
