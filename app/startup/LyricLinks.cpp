/*
 * Fills the lyric members of the track-open link with the lyric modules' functions and leaves its
 * picture members unset; downloaded pictures come in by another way, through a sink callback.
 */
#include "app/startup/LyricLinks.h"

#include "engine/player/TrackOpenLink.h"
#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/LyricState.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/OnlineTrackLyrics.h"

namespace {

// A picture the automatic download fetched for the playing track joins its pictures.
void AddDownloadedPicture(DownloadedPictureKind, std::u16string_view path) {
    // The kind is ignored, so pictures of either origin join in the same way.
    GetNowPlayingPictures().AddPictureFile(path);
}

}  // namespace

void InstallLyricLinks() {
    SetDownloadedPictureSink(AddDownloadedPicture);
    TrackOpenLink link;
    link.loadLocalLyric = LoadLocalLyric;
    link.queueLocalLyric = QueueLyricDownload;
    link.loadOnlineLyric = LoadOnlineTrackLyric;
    link.setLyricDuration = SetNowPlayingLyricDuration;
    SetTrackOpenLink(link);
}
