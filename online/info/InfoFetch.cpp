/*
 * Keeps one information page in a process-wide record and fills it from a background worker.
 * StartInfoFetch records the id and starts the worker, which empties the record, makes the request
 * without the lock, stores the result and posts a notification. CopyInfo then hands out copies. An
 * id asked for while the worker runs is not remembered, so the caller has to ask again after the
 * notification.
 */
#include "online/info/InfoFetch.h"

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "core/util/Log.h"
#include "library/lists/PlayableList.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Thread.h"

namespace {

struct InfoState {
    ByteLock lock;  // guards everything below but the thread
    std::u16string requested;
    OnlineTrack header;
    std::u16string intro;
    std::array<PlayableList<OnlineTrack>, kInfoListCount> lists;
    bool running = false;
    // The fetch of the requested id failed, at NowMs failedAtMs.
    bool failed = false;
    std::uint64_t failedAtMs = 0;
    platform::Thread thread;
};

InfoState& State() {
    static InfoState state;
    return state;
}

// Caller holds the lock.
void EmptyRecordLocked(InfoState& s) {
    s.header = OnlineTrack{};
    s.intro.clear();
    for (PlayableList<OnlineTrack>& list : s.lists) list.Clear();
}

// One request; true with `page` filled when the answer was good. Worker thread, no lock held.
bool FetchPage(const std::u16string& id, InfoPage& page) {
    std::string url;
    if (!AreServicesRunning() || !BuildIdKindUrl(id, "get_info", url)) return false;
    Json::Value answer;
    const int code = ApiGetCached(url, answer);
    // Both tests must pass: an answer with code 0 that is no object also counts as a failure and
    // is logged with (0).
    if (code == 0 && ReadInfoAnswer(answer, GetServiceIdKind(id), page)) return true;
    LogLine("the information of %s could not be fetched (%d)", WideToUtf8(id).c_str(), code);
    return false;
}

// Worker thread, idle priority.
void RunInfoWorker() {
    InfoState& s = State();
    for (;;) {
        // 1-2.
        std::u16string id;
        {
            ByteLockGuard guard(s.lock);
            id = s.requested;
            // Emptied before the request, so a CopyInfo during the fetch gives an empty page and
            // not the previous id's.
            EmptyRecordLocked(s);
        }
        // 3.
        InfoPage page;
        const bool fetched = FetchPage(id, page);
        ByteLockGuard guard(s.lock);
        if (fetched) {
            s.header = page.header;
            s.intro = page.intro;
            for (int i = 0; i < kInfoListCount; ++i) {
                for (const OnlineTrack& track : page.lists[static_cast<std::size_t>(i)])
                    s.lists[static_cast<std::size_t>(i)].Add(track, false);
            }
        }
        // 4. Another page asked for meanwhile is fetched next.
        if (s.requested != id && AreServicesRunning()) continue;
        // 5. The end, decided and recorded in one locked section.
        s.failed = !fetched;
        s.failedAtMs = platform::NowMs();
        // From the release of the lock on, StartInfoFetch may join this thread while holding that
        // lock, so the worker must not take it again.
        s.running = false;
        guard.Release();
        platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_INFO_LOADED, 0);
        return;
    }
}

}  // namespace

bool StartInfoFetch(std::u16string_view id) {
    if (id.empty()) return false;
    InfoState& s = State();
    ByteLockGuard guard(s.lock);
    if (s.running) return false;
    if (id == s.requested) {
        // With a failure at 100000 ms, a call at 125000 gets true and the empty page, as 25000 is
        // below the pause of 30000; a call at 130000 starts a new fetch.
        const bool retryDue = s.failed && platform::NowMs() - s.failedAtMs >= kInfoRetryPauseMs;
        if (!retryDue) return true;
    } else {
        s.requested = id;
    }
    s.failed = false;
    // A worker that has ended may still be returning: it touches nothing any more.
    s.thread.Join();
    s.running = s.thread.Start(RunInfoWorker, platform::ThreadPriority::Idle);
    return false;
}

bool IsInfoFetchRunning() {
    InfoState& s = State();
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinInfoFetch() {
    InfoState& s = State();
    ByteLockGuard guard(s.lock);
    // A running worker needs this lock to finish, so joining it here would deadlock; during a run
    // the call returns at once without waiting.
    if (!s.running) s.thread.Join();
}

void CopyInfo(OnlineTrack* header, std::u16string* intro,
              const std::array<ItemList<OnlineTrack>*, kInfoListCount>& lists) {
    InfoState& s = State();
    // Held for the whole copy, so header, introduction and lists belong to the same page.
    ByteLockGuard guard(s.lock);
    if (header) *header = s.header;
    if (intro) *intro = s.intro.empty() ? std::u16string(kNoIntroText) : s.intro;
    for (int i = 0; i < kInfoListCount; ++i) {
        ItemList<OnlineTrack>* out = lists[static_cast<std::size_t>(i)];
        if (!out) continue;
        const PlayableList<OnlineTrack>& from = s.lists[static_cast<std::size_t>(i)];
        out->Clear();
        for (const OnlineTrack& track : from.Snapshot()) out->Add(track, false);
        // Set after the filling, so the record's flag stands whatever Clear and Add did to it.
        out->SetModified(from.IsModified());
    }
}

void ResetInfoForTesting() {
    InfoState& s = State();
    ByteLockGuard guard(s.lock);
    s.requested.clear();
    EmptyRecordLocked(s);
    for (PlayableList<OnlineTrack>& list : s.lists) list.SetModified(false);
    s.failed = false;
    s.failedAtMs = 0;
}
