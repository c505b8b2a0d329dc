#include "app/startup/PictureLinks.h"

#include "app/skins/PlayerSkin.h"
#include "engine/player/TrackOpenLink.h"
#include "online/images/BitmapCache.h"
#include "online/images/ImageFetch.h"
#include "online/images/NowPlayingPictures.h"
#include "platform/Clock.h"

void InstallPictureLinks() {
    TrackOpenLink link;
    link.loadLocalPictures = LoadLocalTrackPictures;
    link.fetchOnlinePictures = FetchOnlineTrackPictures;
    SetTrackOpenLink(link);
    BitmapCache::SetDefaultPicture(&GetDefaultPicture());
}

void JoinPictureWorkers() {
    // Without dispatching messages: the workers end by themselves once the flag is clear, and
    // neither waits for the UI thread.
    NowPlayingPictures& pictures = GetNowPlayingPictures();
    while (pictures.IsWorkerRunning()) platform::SleepMs(10);
    pictures.JoinWorker();
    while (IsImageFetchRunning()) platform::SleepMs(10);
    JoinImageFetch();
}
