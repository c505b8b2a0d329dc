// The background refresh of missing durations.

#include <deque>
#include <memory>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/util/ByteLock.h"
#include "library/collections/OpenLists.h"
#include "library/cue/CueMediaLink.h"
#include "library/filling/FillingWorkers.h"
#include "library/lists/LocalList.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace {

// The queue, the thread and whether the thread still takes entries, all under gQueueLock.
ByteLock gQueueLock;
std::deque<LocalTrack> gQueue;
platform::Thread gRefreshThread;
bool gRefreshActive = false;

// The entry's length as the player would play it: the file's duration cut to the entry's range.
bool ProbeEntryDuration(const LocalTrack& entry, std::int32_t& durationMs) {
    std::int64_t file = 0;
    if (!CueProbeDurationMs(entry.fileName, entry.package, file)) return false;
    std::int64_t stop = file;
    if (entry.endMs > 0 && entry.endMs < stop) stop = entry.endMs;
    const std::int64_t begin = entry.beginMs > 0 ? entry.beginMs : 0;
    const std::int64_t length = stop > begin ? stop - begin : 0;
    durationMs = static_cast<std::int32_t>(length > INT32_MAX ? INT32_MAX : length);
    return true;
}

// Writes the duration (and only it) into the list's equal entry and clears its queued mark.
void WriteBack(const std::shared_ptr<LocalList>& list, const LocalTrack& entry, std::int32_t durationMs) {
    if (!list) return;
    ByteLockGuard guard(list->Lock());
    LocalTrack* found = list->MutableAtUnlocked(list->IndexOfUnlocked(entry));
    if (!found) return;
    found->tags.durationMs = durationMs;
    found->tags.flags &= ~static_cast<std::uint32_t>(TRACK_INFO_DURATION_QUEUED);
    list->SetModified(true);
    platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LIST_CHANGED, 0);
}

void RefreshThreadBody() {
    for (;;) {
        LocalTrack entry;
        {
            ByteLockGuard guard(gQueueLock);
            // The program's stop ends the refresh before the services' flag is down: the probe
            // of a track would only be cut short.
            if (gQueue.empty() || !AreServicesRunning() || AreMediaReadsAborted()) {
                gQueue.clear();
                gRefreshActive = false;
                return;
            }
            entry = gQueue.front();
        }
        std::int32_t duration = 0;
        if (ProbeEntryDuration(entry, duration)) {
            const std::shared_ptr<LocalList> playing = GetPlayingLocalList();
            const std::shared_ptr<LocalList> displayed = GetDisplayedLocalList();
            WriteBack(playing, entry, duration);
            if (displayed != playing) WriteBack(displayed, entry, duration);
        }
        {
            ByteLockGuard guard(gQueueLock);
            if (!gQueue.empty()) gQueue.pop_front();
        }
        platform::SleepMs(100);
    }
}

}  // namespace

void QueueDurationRefresh(LocalTrack& entry) {
    ByteLockGuard guard(gQueueLock);
    if (entry.tags.HasFlag(TRACK_INFO_DURATION_QUEUED)) return;
    for (const LocalTrack& queued : gQueue) {
        if (queued.SameItem(entry)) return;
    }
    entry.tags.SetFlag(TRACK_INFO_DURATION_QUEUED);
    gQueue.push_back(entry);
    if (gRefreshActive) return;
    // A thread that has just given up is past the locked part: waiting for it is short.
    gRefreshThread.Join();
    gRefreshActive = gRefreshThread.Start(RefreshThreadBody, GetFillingWorkerPriority());
    if (!gRefreshActive) gQueue.clear();
}

bool AreFillingWorkersRunning() {
    if (AreUiFillingWorkersRunning()) return true;
    ByteLockGuard guard(gQueueLock);
    if (gRefreshActive || gRefreshThread.IsRunning()) return true;
    // The body has returned: joining only waits for the thread's exit. Under the queue's lock, as
    // every start of the thread is.
    gRefreshThread.Join();
    return false;
}
