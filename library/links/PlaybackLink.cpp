/*
 * Forwards play and stop requests through one process-wide table of function pointers, testing
 * each pointer before its call, so a partly filled table drops only the unset requests.
 */
#include "library/links/PlaybackLink.h"

namespace {

PlaybackLink gLink;

}  // namespace

// Replaces the whole table without a lock, so no other thread may be using it meanwhile.
void SetPlaybackLink(const PlaybackLink& link) { gLink = link; }

void PlaybackPlayLocalListAt(int index) {
    if (gLink.playLocalListAt) gLink.playLocalListAt(index);
}

void PlaybackPlayAlbumAt(int index) {
    if (gLink.playAlbumAt) gLink.playAlbumAt(index);
}

void PlaybackPlayPlaylistAt(int index) {
    if (gLink.playPlaylistAt) gLink.playPlaylistAt(index);
}

void PlaybackPlayListRef(const ListRef& ref, int index) {
    if (gLink.playListRef) gLink.playListRef(ref, index);
}

void PlaybackRequestPlay() {
    if (gLink.requestPlay) gLink.requestPlay();
}

void PlaybackRequestStop() {
    if (gLink.requestStop) gLink.requestStop();
}

bool PlaybackIsLastPlayedList(const ListRef& ref) { return gLink.isLastPlayedList && gLink.isLastPlayedList(ref); }
