#include "app/startup/Services.h"

#include "app/hotkeys/KeyboardHook.h"
#include "app/hotkeys/MouseWheelHook.h"
#include "app/layout/PlayerPlaces.h"
#include "app/navigator/NavigatorPlacement.h"
#include "app/startup/LibraryLinks.h"
#include "app/startup/LyricLinks.h"
#include "app/startup/PictureLinks.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/settings/SettingsStore.h"
#include "engine/eq/EqLinks.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/Collections.h"
#include "library/filling/FillingWorkers.h"
#include "library/stores/ListStore.h"
#include "library/stores/TrackNameCache.h"
#include "online/OnlineLinks.h"
#include "online/account/LoginWorker.h"
#include "online/http/HttpLayer.h"
#include "online/images/ImageCachePurge.h"
#include "online/info/InfoFetch.h"
#include "online/lists/OnlineListFetch.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/OnlineTrackLyrics.h"
#include "online/recommend/Recommendations.h"
#include "online/search/Search.h"
#include "online/service/ApiAccess.h"
#include "online/tophits/TopHits.h"
#include "online/update/UpdateCheck.h"
#include "platform/Clock.h"

namespace {

// Whether StartServices ran without its StopServices yet, and in which form. UI thread only.
bool gStarted = false;
bool gStartedForShell = false;

// Waits without dispatching messages: the waited threads end by themselves once the
// services-running flag is clear, and none of them waits for the UI thread.
template <typename Test>
void WaitWhile(Test stillRunning) {
    while (stillRunning()) platform::SleepMs(10);
}

}  // namespace

void StartServices(bool shell) {
    gStarted = true;
    gStartedForShell = shell;
    // 1. The flag first: workers started by the steps below loop while it is set.
    SetServicesRunning(true);
    // 2. One reference on the HTTP layer for the running services.
    AcquireHttpGlobal();
    // 3. Empty result lists; nothing is fetched.
    ResetSearch(kSearchAllKinds);
    ResetTopHits();
    // 4-5. The data folder and the settings in it (the service client's settings hooks first, so
    // that the proxy and the remembered account take effect as they are read).
    InstallOnlineLinks();
    InstallPictureLinks();
    InstallNavigatorSettingsHook();
    InstallPlayerPlaceLinks();
    SetupDataFolders();
    LoadSettings();
    // The settings file's "keyboard" grabs the keys; without a readable file the defaults do.
    UpdateKeyboardHook();
    ChooseOutputDevice(gSettings.output.type, gSettings.output.id);
    // 6. The library and the daily update check, or for a host the equaliser off.
    LinkLibraryToServices();
    LinkMediaStreamsToHttpLayer();
    InstallLyricLinks();
    if (!shell) {
        BuildDefaultLists();
        StartDailyUpdateCheck();
    } else {
        SwitchEqualizerOff();
    }
    // 7. The equaliser's apply, which also starts the player thread.
    RequestApplyEq();
}

void StopServices(bool shell) {
    if (!gStarted) return;
    gStarted = false;
    // 1. No more global keys while the program winds down.
    RemoveKeyboardHook();
    RemoveMouseHook();
    // 2. Save while every list and setting is still whole (a host's run saves nothing).
    if (!shell) {
        SaveLibrary();
        SaveSettings();
    }
    // 3. Tell every worker to end, and end their transfers now: a server that does not answer
    // would otherwise hold each of them (and so the end of the program) until its time-out.
    SetServicesRunning(false);
    AbortHttpTransfers(true);
    AbortMediaReads(true);
    // 4. Wait for every worker before anything they may still read is emptied.
    WaitWhile([] { return IsSearchRunning(); });
    WaitWhile([] {
        return AreFillingWorkersRunning() || IsTrackNameFetchRunning() || IsOnlineListFetchRunning() ||
               IsPlayerThreadRunning();
    });
    WaitWhile([] {
        return IsTopHitsRunning() || IsRecommendationFetchRunning() || IsInfoFetchRunning() ||
               IsUpdateCheckRunning();
    });
    JoinOnlineListFetch();
    JoinPictureWorkers();
    JoinLyricWorkers();
    JoinOnlineLyricThread();
    JoinSearchWorker();
    JoinTopHits();
    JoinRecommendationFetch();
    JoinInfoFetch();
    JoinUpdateCheck();
    JoinLoginWorker();
    // 5. Empty the library and the caches.
    if (!shell) ClearLibrary();
    ResetSearch(kSearchAllKinds);
    EmptyCacheFolder();
    PurgeImageCache();
    PurgeOnlineLyricCache();
    DeleteApiCacheFiles();
    ClearLyricResults();
    // 6. Release the services' reference; the last transfer still running drops the final one.
    ReleaseHttpGlobal();
    WaitWhile([] { return !IsHttpGlobalReleased(); });
    // No transfer runs any more: the crash report may send again.
    AbortHttpTransfers(false);
    AbortMediaReads(false);
}

void StopRunningServices() { StopServices(gStartedForShell); }
