#include "engine/player/PlayOrder.h"

#include "core/services/AppMessages.h"
#include "core/util/Log.h"
#include "core/text/TextConvert.h"
#include "engine/player/ControllerState.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/Player.h"
#include "engine/player/PlayerCommands.h"
#include "engine/player/TrackOpenLink.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/lists/LocalList.h"
#include "library/lists/MarkedLists.h"
#include "library/lists/OnlineList.h"

namespace {

template <typename T>
int CountFailed(const PlayableList<T>& list) {
    ByteLockGuard guard(list.Lock());
    int failed = 0;
    for (int i = 0; i < list.Size(); ++i) {
        if (list.GetAtUnlocked(i).IsFailed()) ++failed;
    }
    return failed;
}

// The entry that plays is the newest in the history, also when it was there already (started
// again by a double-click, or reached again in order or repeat all before shuffle was chosen):
// the picks drop the oldest entries, and a playing entry left among them would be dropped and
// picked at once, next playing the same track again.
template <typename T>
void AddToShuffleHistory(PlayableList<T>& list, int index) {
    const int n = list.Size();
    if (n <= 0 || index < 0 || index >= n || list.MoveToNewestInHistory(index)) return;
    list.AppendToHistory(index);
}

// Sets and confirms the current index, then records it.
template <typename T>
bool MoveTo(PlayableList<T>& list, int choice) {
    if (choice < 0) return false;
    list.SetFocusIndex(choice);
    if (list.GetFocusIndex() != choice) return false;
    AddToShuffleHistory(list, choice);
    return true;
}

template <typename T>
bool Advance(PlayableList<T>& list, bool user) {
    // 1.
    const int n = list.Size();
    if (n <= 0 || CountFailed(list) >= n) return false;
    // 2.
    int order = GetPlayOrder();
    if (user && order == 3) order = 0;
    // 3.
    const int current = list.GetFocusIndex();
    int choice = -1;
    switch (order) {
        case 0:
            if (current >= n - 1) return false;
            choice = current < 0 ? 0 : current + 1;
            break;
        case 1:
            choice = PickShuffleIndex(list, DrawShuffleValue);
            break;
        case 2:
            choice = current < 0 ? 0 : (current + 1) % n;
            break;
        default:
            if (current < 0 || list.GetAt(current).IsFailed()) return false;
            choice = current;
            break;
    }
    // 4.-5.
    return MoveTo(list, choice);
}

template <typename T>
bool StepBack(PlayableList<T>& list) {
    const int n = list.Size();
    if (n <= 0 || CountFailed(list) >= n) return false;
    const int current = list.GetFocusIndex();
    int choice;
    switch (GetPlayOrder()) {
        case 1:
            choice = PickShuffleIndex(list, DrawShuffleValue);
            break;
        case 2:
            choice = current >= 1 ? current - 1 : (current == 0 ? n - 1 : 0);
            break;
        default:
            choice = current - 1;
            break;
    }
    return MoveTo(list, choice);
}

PlayRequest RequestFor(const LocalTrack& entry) {
    PlayRequest request;
    request.path = entry.fileName;
    request.package = entry.package;
    // A whole-file entry stores -1 for "from the start" and "to the end".
    request.begin = entry.beginMs > 0 ? entry.beginMs : 0;
    request.end = entry.endMs > 0 ? entry.endMs : 0;
    return request;
}

// Writes the open's outcome into the list's entry (when it is still where it was).
void RecordLocalOutcome(LocalList& list, int index, const LocalTrack& entry, bool opened, std::int32_t durationMs) {
    bool changed = false;
    {
        ByteLockGuard guard(list.Lock());
        LocalTrack* item = list.MutableAtUnlocked(index);
        if (!item || !item->SameItem(entry)) return;
        if (item->IsFailed() == opened) {
            item->SetFailed(!opened);
            changed = true;
        }
        // A failed open leaves a known duration as it was.
        if (opened && item->tags.durationMs != durationMs) {
            item->tags.durationMs = durationMs;
            list.SetModified(true);
            changed = true;
        }
    }
    if (changed) NotifyMainWindow(NOTIFY_LIST_CHANGED, 0);
}

// Source 1: the playing local list's current entry. True when a skip is to be posted.
bool OpenCurrentLocalItem() {
    ControllerState& c = Controller();
    std::shared_ptr<LocalList> list = GetPlayingLocalList();
    if (!list) return false;
    const int index = list->GetFocusIndex();
    if (!list->IsValidIndex(index)) return false;
    const LocalTrack entry = list->GetAt(index);
    // The track a list starts with is played like every pick after it, so shuffle does not
    // choose it again at once.
    AddToShuffleHistory(*list, index);
    TrackOpenLoadLocalLyric(&entry);
    SetNowPlayingFromLocal(entry);
    TrackOpenLoadLocalPictures(entry);
    NotifyMainWindow(NOTIFY_NOW_PLAYING_CHANGED, 1);
    c.opening.store(true);
    const bool opened = gPlayer.Open(RequestFor(entry));
    if (opened) {
        TrackOpenSetLyricDuration(gPlayer.GetDuration());
        TrackOpenQueueLocalLyric(entry);
    }
    if (!opened) {
        LogLine("cannot play %s: %s", WideToUtf8(entry.fileName).c_str(), gPlayer.Graph().OpenError().c_str());
    }
    RecordLocalOutcome(*list, index, entry, opened, opened ? gPlayer.GetDuration() : 0);
    c.opening.store(false);
    return !opened;
}

// Source 2: the playing online list's current playable entry. True when a skip is to be posted.
bool OpenCurrentOnlineItem() {
    ControllerState& c = Controller();
    std::shared_ptr<OnlineList> list = GetPlayingOnlineList();
    if (!list) return false;
    int index = list->GetFocusIndex();
    if (index < 0) {
        index = 0;
        list->SetFocusIndex(0);
    }
    // Tracks the service does not let play, and those marked never to play again (unless the
    // never-play-again list itself plays), are stepped over.
    const bool skipBanned = list.get() != &gBannedList;
    auto skipped = [&](int i) {
        const OnlineTrack entry = list->GetAt(i);
        return !entry.IsPlayable() || (skipBanned && IsBanned(entry.track.id));
    };
    while (list->IsValidIndex(index) && skipped(index)) {
        ++index;
        list->SetFocusIndex(index);
    }
    if (!list->IsValidIndex(index)) return false;
    AddToShuffleHistory(*list, index);
    OnlineTrack track = list->GetAt(index);
    SetNowPlayingFromOnline(track);
    TrackOpenFetchOnlinePictures(track);
    // A track known only by its id is described by its stream answer: the windows (and a host,
    // which is told of every notified track) hear of it once, when it is described.
    const bool hadTitle = !track.track.name.empty();
    if (hadTitle) NotifyMainWindow(NOTIFY_NOW_PLAYING_CHANGED, 1);
    std::u16string url;
    c.opening.store(true);
    // A track whose address cannot be had counts as failed, so repeat all and shuffle do not ask
    // for it again without end.
    bool opened = track.GetStreamUrl(url);
    if (!hadTitle) {
        if (!track.track.name.empty()) SetNowPlayingFromOnline(track);
        NotifyMainWindow(NOTIFY_NOW_PLAYING_CHANGED, 1);
    }
    if (opened) {
        TrackOpenLoadOnlineLyric(&track);
        PlayRequest request;
        request.path = url;
        opened = gPlayer.Open(request);
        if (opened) TrackOpenSetLyricDuration(gPlayer.GetDuration());
    }
    bool described = false;
    {
        ByteLockGuard guard(list->Lock());
        OnlineTrack* item = list->MutableAtUnlocked(index);
        if (item && item->SameItem(track)) {
            item->SetFailed(!opened);
            if (opened) {
                item->streamUrls = track.streamUrls;
                item->streamExpiryMs = track.streamExpiryMs;
                item->lyricUrls = track.lyricUrls;
            }
            // The stream answer's description stays with the entry: while its addresses are
            // valid the next play of it asks the service nothing, and would announce a track
            // without a title.
            if (item->track.name.empty() && !track.track.name.empty()) {
                item->track = track.track;
                item->duration = track.duration;
                item->owner = track.owner;
                item->album = track.album;
                item->artists = track.artists;
                item->trackIndex = track.trackIndex;
                item->trackTotal = track.trackTotal;
                described = true;
            }
        }
    }
    if (!opened || described) NotifyMainWindow(NOTIFY_LIST_CHANGED, 0);
    c.opening.store(false);
    return !opened;
}

// Source 3: the current radio's current track. True when a skip is to be posted.
bool OpenCurrentRadioItem() {
    ControllerState& c = Controller();
    RadioSlot* radio = GetCurrentRadio();
    if (!radio) return false;
    OnlineTrack track;
    if (!radio->CurrentTrack(track)) return false;
    const int index = radio->Index();
    SetNowPlayingFromOnline(track);
    TrackOpenFetchOnlinePictures(track);
    NotifyMainWindow(NOTIFY_NOW_PLAYING_CHANGED, 1);
    std::u16string url;
    c.opening.store(true);
    // A pick whose stream cannot be had counts as a failure of the radio like one that does not
    // open, so that a radio of nothing but such picks reaches its failure limit.
    bool opened = track.GetStreamUrl(url);
    if (opened) {
        TrackOpenLoadOnlineLyric(&track);
        PlayRequest request;
        request.path = url;
        opened = gPlayer.Open(request);
        if (opened) TrackOpenSetLyricDuration(gPlayer.GetDuration());
    }
    radio->RecordOpen(index, track, opened);
    if (!opened) NotifyMainWindow(NOTIFY_LIST_CHANGED, 0);
    c.opening.store(false);
    return !opened;
}

}  // namespace

template <typename T>
int PickShuffleIndex(PlayableList<T>& list, int (*draw)()) {
    const int n = list.Size();
    if (n <= 0) return -1;
    const int r1 = draw();
    const int r2 = draw();
    int i = static_cast<int>((static_cast<std::int64_t>(r1) * 32768 + r2) % n);
    for (;;) {
        if (!list.IsInHistory(i)) return i;
        i = (i + 1) % n;
        if (list.HistorySize() > n * 50 / 100) list.DropOldestHistoryEntry();
    }
}

template int PickShuffleIndex<LocalTrack>(PlayableList<LocalTrack>&, int (*)());
template int PickShuffleIndex<OnlineTrack>(PlayableList<OnlineTrack>&, int (*)());

int PickShuffleIndexLocal(LocalList& list, int (*draw)()) { return PickShuffleIndex<LocalTrack>(list, draw); }

bool AdvanceLocalList(LocalList& list, bool user) { return Advance<LocalTrack>(list, user); }
bool AdvanceOnlineList(OnlineList& list, bool user) { return Advance<OnlineTrack>(list, user); }
bool StepBackLocalList(LocalList& list) { return StepBack<LocalTrack>(list); }
bool StepBackOnlineList(OnlineList& list) { return StepBack<OnlineTrack>(list); }
int CountFailedLocalTracks(const LocalList& list) { return CountFailed<LocalTrack>(list); }
int CountFailedOnlineTracks(const OnlineList& list) { return CountFailed<OnlineTrack>(list); }

void OpenCurrentItem() {
    ControllerState& c = Controller();
    Player* player = c.active.load();
    if (player && player->IsOpen()) return;
    c.active.store(&gPlayer);
    bool skip = false;
    switch (c.source.load()) {
        case 1:
            skip = OpenCurrentLocalItem();
            break;
        case 2:
            skip = OpenCurrentOnlineItem();
            break;
        case 3:
            skip = OpenCurrentRadioItem();
            break;
        default:
            break;
    }
    if (skip) {
        PostPlayerCommand({PLAYER_CMD_SKIP_FAILED, 0, 0});
    } else if (gPlayer.IsOpen()) {
        c.openedTracks.fetch_add(1);
    }
}

void PlayNext(bool user) {
    ControllerState& c = Controller();
    // 1.
    c.lastMovePrevious.store(false);
    if (c.active.load()) StopPlayback();
    // 2.
    const int source = c.source.load();
    if (source == 1) {
        std::shared_ptr<LocalList> list = GetPlayingLocalList();
        if (list && AdvanceLocalList(*list, user)) {
            c.savedTrack.store(list->GetFocusIndex());
            ReopenAndPlay();
            return;
        }
    } else if (source == 2) {
        std::shared_ptr<OnlineList> list = GetPlayingOnlineList();
        if (list && AdvanceOnlineList(*list, user)) {
            c.savedTrack.store(list->GetFocusIndex());
            ReopenAndPlay();
            return;
        }
    } else if (source == 3) {
        RadioSlot* radio = GetCurrentRadio();
        if (radio && radio->Next()) {
            ReopenAndPlay();
            return;
        }
    }
    // 3. Nothing follows.
    if (Player* player = c.active.load()) player->Close();
    PostPlayerCommand({PLAYER_CMD_IDLE, 0, 0});
    c.listEndPending = true;
}

void PlayPrevious() {
    ControllerState& c = Controller();
    c.lastMovePrevious.store(true);
    if (c.active.load()) StopPlayback();
    const int source = c.source.load();
    if (source == 1) {
        std::shared_ptr<LocalList> list = GetPlayingLocalList();
        if (list && StepBackLocalList(*list)) {
            c.savedTrack.store(list->GetFocusIndex());
            ReopenAndPlay();
            return;
        }
    } else if (source == 2) {
        std::shared_ptr<OnlineList> list = GetPlayingOnlineList();
        if (list && StepBackOnlineList(*list)) {
            c.savedTrack.store(list->GetFocusIndex());
            ReopenAndPlay();
            return;
        }
    } else if (source == 3) {
        RadioSlot* radio = GetCurrentRadio();
        if (radio && radio->Previous()) {
            ReopenAndPlay();
            return;
        }
    }
    if (Player* player = c.active.load()) player->Close();
}
