#pragma once

#include <memory>
#include <string_view>

#include "platform/Messages.h"

class ListRef;
class LocalList;
class OnlineList;
struct TrackInfo;

// What the track list views ask of the player and of the windows they open (the rename dialog,
// the information browser, the element-radio editor). Filled in by whoever has them; a null
// member takes its default, so the views work from the start: the player's own list starts and
// stop, the fetch worker's failure record, and the program's own dialogs. UI thread.
struct TrackListViewLinks {
    // Makes the list the playing one and plays the entry at the index.
    void (*playLocalList)(std::shared_ptr<LocalList> list, int index) = nullptr;
    void (*playOnlineList)(std::shared_ptr<OnlineList> list, int index) = nullptr;
    // Starts the radio from its current track.
    void (*playRadio)(const ListRef& radio) = nullptr;
    void (*requestStop)() = nullptr;
    // Whether the player is stopped or stopping (after a stop was asked for).
    bool (*isStoppedOrStopping)() = nullptr;
    // The last fetch of the list's album or playlist failed and none is under way.
    bool (*listFetchFailed)(const OnlineList& list) = nullptr;
    // The rename dialog of a local entry: edits the title, artist and album in `tags`; true on OK.
    bool (*renameTrack)(platform::WindowHandle owner, TrackInfo& tags) = nullptr;
    // The information page of a track, album, artist or radio of the service.
    void (*openInfoPage)(std::u16string_view serviceId) = nullptr;
    // The element-radio editor on that radio, run modally.
    void (*editElementRadio)(platform::WindowHandle owner, const ListRef& radio) = nullptr;
};

// Replaces every member (nulls restore the defaults).
void SetTrackListViewLinks(const TrackListViewLinks& links);

void ViewPlayLocalList(std::shared_ptr<LocalList> list, int index);
void ViewPlayOnlineList(std::shared_ptr<OnlineList> list, int index);
void ViewPlayRadio(const ListRef& radio);
// Asks the player to stop and waits (10 ms steps, at most 3 s) until it is stopped or stopping.
void ViewStopPlayerAndWait();
void ViewRequestStop();
bool ViewListFetchFailed(const OnlineList& list);
bool ViewRenameTrack(platform::WindowHandle owner, TrackInfo& tags);
void ViewOpenInfoPage(std::u16string_view serviceId);
void ViewEditElementRadio(platform::WindowHandle owner, const ListRef& radio);
