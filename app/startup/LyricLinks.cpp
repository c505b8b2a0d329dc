#include "app/startup/LyricLinks.h"

#include "engine/player/TrackOpenLink.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/OnlineTrackLyrics.h"

void InstallLyricLinks() {
    TrackOpenLink link;
    link.loadLocalLyric = LoadOrQueueLyric;
    link.loadOnlineLyric = LoadOnlineTrackLyric;
    SetTrackOpenLink(link);
}
