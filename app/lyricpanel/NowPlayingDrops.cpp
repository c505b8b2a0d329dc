/*
 * Applies dropped files to the playing entry. AttachDropToPlayingEntry checks that the list's
 * current entry is the one playing, converts the paths and leaves the choice of file to
 * AttachDroppedFileToTrack; the two loaders above it change the shared lyrics and pictures
 * directly.
 */
#include "app/lyricpanel/NowPlayingDrops.h"

#include "core/io/NativePath.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingWorkers.h"
#include "library/lists/LocalList.h"
#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/NowPlayingLyrics.h"

void LoadDroppedNowPlayingLyric(std::u16string_view path) { gNowPlayingLyrics.LoadFile(path, nullptr); }

void ReplaceNowPlayingPicturesWithFile(std::u16string_view path) {
    NowPlayingPictures& pictures = GetNowPlayingPictures();
    // Clearing comes first so that the old pictures do not stay in the slideshow beside the
    // dropped one.
    pictures.Clear();
    pictures.AddPictureFile(path);
}

bool AttachDropToPlayingEntry(const std::vector<std::string>& paths) {
    if (paths.empty() || !IsNowPlayingLocalFile()) return false;
    const std::shared_ptr<LocalList> list = GetPlayingLocalList();
    LocalTrack entry;
    // The list's current entry may have moved on from the file that plays (a list edited meanwhile).
    if (!list || !GetCurrentListItem(*list, entry) || !IsNowPlayingEntry(entry)) return false;
    std::vector<std::u16string> wide;
    wide.reserve(paths.size());
    for (const std::string& path : paths) wide.push_back(FromNativePath(path));
    return AttachDroppedFileToTrack(*list, entry, wide) > 0;
}
