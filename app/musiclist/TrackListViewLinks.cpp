/*
 * Forwards the requests of the track list views to replaceable function pointers, or to the
 * program's own functions where a pointer is null. The pointers sit in one global table that
 * SetTrackListViewLinks overwrites whole and without a lock, so setting and calling both belong on
 * the UI thread. A call reads the table when it is made, so a replacement takes effect from the
 * next call on.
 */
#include "app/musiclist/TrackListViewLinks.h"

#include "app/hub/WindowOperations.h"
#include "app/radioeditor/RadioEditorDialog.h"
#include "app/rename/TrackRenameDialog.h"
#include "core/util/Log.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/ListRef.h"
#include "library/collections/OpenLists.h"
#include "online/lists/OnlineListFetch.h"
#include "platform/Clock.h"

namespace {

TrackListViewLinks gLinks;  // UI thread

}  // namespace

void SetTrackListViewLinks(const TrackListViewLinks& links) { gLinks = links; }

void ViewPlayLocalList(std::shared_ptr<LocalList> list, int index) {
    if (gLinks.playLocalList)
        gLinks.playLocalList(std::move(list), index);
    else
        PlayLocalList(std::move(list), index);
}

void ViewPlayOnlineList(std::shared_ptr<OnlineList> list, int index) {
    if (gLinks.playOnlineList)
        gLinks.playOnlineList(std::move(list), index);
    else
        PlayOnlineList(std::move(list), index);
}

void ViewPlayRadio(const ListRef& radio) {
    if (gLinks.playRadio)
        gLinks.playRadio(radio);
    else
        PlayListRef(&radio, -1);
}

void ViewRequestStop() {
    if (gLinks.requestStop)
        gLinks.requestStop();
    else
        RequestStop();
}

void ViewStopPlayerAndWait() {
    // Chosen once for the whole wait, while ViewRequestStop looks up its own link on every pass.
    auto stopped = gLinks.isStoppedOrStopping ? gLinks.isStoppedOrStopping : IsStoppedOrStopping;
    // The player thread answers within a pass; the bound keeps a wedged player from freezing the
    // window for good.
    for (int i = 0; i < 300; ++i) {
        // Asked again on each pass and before the check, so the answer always follows a request; a
        // player that is already stopped returns on the first pass without sleeping.
        ViewRequestStop();
        if (stopped()) return;
        platform::SleepMs(10);
    }
    LogLine("the player did not stop in time before a file was moved to the trash");
}

bool ViewListFetchFailed(const OnlineList& list) {
    if (gLinks.listFetchFailed) return gLinks.listFetchFailed(list);
    // The default goes by the list's id alone; a replacement is handed the list itself.
    return HasOnlineListFetchFailed(list.GetId());
}

bool ViewRenameTrack(platform::WindowHandle owner, TrackInfo& tags) {
    if (gLinks.renameTrack) return gLinks.renameTrack(owner, tags);
    return RunTrackRenameDialog(owner, tags);
}

void ViewOpenInfoPage(std::u16string_view serviceId) {
    if (gLinks.openInfoPage)
        gLinks.openInfoPage(serviceId);
    else
        NavigateInfoBrowser(serviceId);
}

void ViewEditElementRadio(platform::WindowHandle owner, const ListRef& radio) {
    if (gLinks.editElementRadio)
        gLinks.editElementRadio(owner, radio);
    else
        RunElementRadioEditor(owner, &radio);
}
