/*
 * Fetches the recommendations on a worker and keeps them in a process-wide list.
 * StartRecommendations starts the worker, which fills the list and then records its end; callers
 * poll IsRecommendationFetchRunning and join once it gives false.
 */
#include "online/recommend/Recommendations.h"

#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/util/ByteLock.h"
#include "core/util/Log.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"
#include "platform/Thread.h"

namespace {

struct RecommendationState {
    ByteLock lock;  // guards done and running
    ItemList<RecommendedTrack> list;
    bool done = false;
    bool running = false;
    platform::Thread thread;
};

RecommendationState& State() {
    static RecommendationState state;
    return state;
}

constexpr const char* kEndpoint = "radio/get_recommendation.json";

// Worker thread, idle priority.
void RunRecommendationWorker() {
    RecommendationState& s = State();
    // 1.
    const std::string url = ApiUrl(kEndpoint);
    Json::Value answer;
    // Services that stopped before the worker got here count as no answer, and no request is sent.
    const int code = url.empty() || !AreServicesRunning() ? API_NO_ANSWER : ApiGet(url, answer);
    // 2. Elements that are no track of the service's form are left out.
    if (code == 0) {
        const Json::Value& array = JsonMember(answer, "recommendation");
        if (array.isArray()) {
            for (const Json::Value& element : array) {
                if (s.list.Size() >= kMaxRecommendations) break;
                if (!element.isObject()) continue;
                RecommendedTrack track;
                track.FromJson(element);
                if (IsServiceIdForm(track.track.id)) s.list.AddUnique(track);
            }
        }
    } else if (!url.empty()) {
        LogLine("the recommendations could not be fetched (%d)", code);
    }
    // 3. Whatever the result, in one locked section.
    ByteLockGuard guard(s.lock);
    // Set together with the cleared running flag: between two separate steps StartRecommendations
    // could see neither and start a second worker.
    s.done = true;
    s.running = false;
}

}  // namespace

bool StartRecommendations() {
    RecommendationState& s = State();
    ByteLockGuard guard(s.lock);
    // While the services are stopped done stays false, so a later call can still start the fetch.
    if (s.done || s.running || !AreServicesRunning()) return s.done;
    // Without a service address nothing is sent anywhere: the fetch is over before it began.
    if (GetApiBase().empty()) {
        s.done = true;
        return true;
    }
    s.thread.Join();
    // Started under the lock, so even a quick worker cannot clear the flag before it is set here.
    // If the start fails, both flags are false and the next call tries again.
    s.running = s.thread.Start(RunRecommendationWorker, platform::ThreadPriority::Idle);
    return false;
}

int RecommendationCount() { return State().list.Size(); }

bool IsRecommendationFetchRunning() {
    RecommendationState& s = State();
    // Answers at once instead of waiting for the holder.
    if (s.lock.IsHeld()) return true;
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinRecommendationFetch() {
    RecommendationState& s = State();
    ByteLockGuard guard(s.lock);
    // A running worker is not joined: it needs this lock to end, so the two would wait for each
    // other for ever.
    if (!s.running) s.thread.Join();
}

ItemList<RecommendedTrack>& Recommendations() { return State().list; }

void ResetRecommendationsForTesting() {
    RecommendationState& s = State();
    s.list.Clear();
    s.list.SetModified(false);
    ByteLockGuard guard(s.lock);
    s.done = false;
}
