#include "online/lists/OnlineListFetch.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "core/util/Log.h"
#include "library/collections/OpenLists.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Thread.h"

namespace {

struct FetchState {
    ByteLock lock;
    std::u16string pending;
    bool running = false;
    // The ids whose fetch failed, with the NowMs of the failure.
    std::vector<std::pair<std::u16string, std::uint64_t>> failed;
    platform::Thread thread;
};

FetchState& State() {
    static FetchState state;
    return state;
}

// Caller holds the lock.
bool FailedRecentlyLocked(FetchState& s, std::u16string_view id) {
    const std::uint64_t now = platform::NowMs();
    std::erase_if(s.failed,
                  [now](const auto& entry) { return now >= entry.second + kOnlineListRetryPauseMs; });
    return std::any_of(s.failed.begin(), s.failed.end(),
                       [id](const auto& entry) { return entry.first == id; });
}

void LoadIfWaiting(const std::shared_ptr<OnlineList>& list, std::u16string_view id) {
    if (list && !list->IsLoaded() && list->GetId() == id) list->Load();
}

// One fetch: true when the answer was good and saved.
bool Fetch(const std::u16string& id) {
    std::string endpoint = "playlist/get_element/";
    std::u16string path;
    if (!AppendServiceId(endpoint, id) || !GetCacheFolder(path) || !AppendServiceId(path, id)) return false;
    const std::string url = ApiUrl(endpoint + ".json");
    if (url.empty()) return false;
    Json::Value answer;
    const int code = ApiGetCached(url, answer, path);
    if (code != 0) {
        LogLine("the online list %s could not be fetched (%d)", WideToUtf8(id).c_str(), code);
        return false;
    }
    return true;
}

void RunFetchWorker() {
    FetchState& s = State();
    for (;;) {
        // 1. The pending id, or the end (decided and recorded under one lock).
        std::u16string id;
        {
            ByteLockGuard guard(s.lock);
            if (s.pending.empty() || !AreServicesRunning()) {
                s.running = false;
                return;
            }
            id = s.pending;
        }
        // 2.
        const bool fetched = Fetch(id);
        if (fetched) {
            LoadIfWaiting(GetDisplayedOnlineList(), id);
            LoadIfWaiting(GetPlayingOnlineList(), id);
            platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_ONLINE_LIST_LOADED, 0);
        }
        // 3. A list queued meanwhile stays pending for the next round.
        ByteLockGuard guard(s.lock);
        if (!fetched) s.failed.emplace_back(id, platform::NowMs());
        if (s.pending == id) s.pending.clear();
    }
}

}  // namespace

void QueueOnlineListFetch(OnlineList& list) {
    const std::u16string id = list.GetId();
    if (!IsServiceIdForm(id)) return;
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    if (FailedRecentlyLocked(s, id) || !AreServicesRunning()) return;
    s.pending = id;
    if (s.running) return;
    // A worker that has decided to end may still be returning: it touches nothing any more.
    s.thread.Join();
    s.running = s.thread.Start(RunFetchWorker, platform::ThreadPriority::Idle);
}

bool IsOnlineListFetchRunning() {
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinOnlineListFetch() {
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    if (!s.running) s.thread.Join();
}

bool HasOnlineListFetchFailed(std::u16string_view id) {
    if (id.empty()) return false;
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    // Failures are dropped only when the id is queued again, so an old one still counts here.
    return s.pending != id && std::any_of(s.failed.begin(), s.failed.end(),
                                          [id](const auto& entry) { return entry.first == id; });
}

void ForgetOnlineListFetchFailures() {
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    s.failed.clear();
}
