/*
 * Fetches the top hits of one kind on a background thread and keeps every kind's list and done
 * flag in one static state. StartTopHits, under the lock, either answers from the done flag or
 * starts the worker, which asks the service, adds the tracks to that kind's list and then
 * publishes done, modified and not running together. Callers poll for done and read through
 * GetTopHitsList. At a stop, IsTopHitsRunning has to turn false before JoinTopHits has an effect.
 */
#include "online/tophits/TopHits.h"

#include <array>
#include <string>

#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/util/ByteLock.h"
#include "core/util/Log.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"
#include "online/tracks/AnswerTracks.h"
#include "platform/Thread.h"

namespace {

struct TopHitsState {
    ByteLock lock;  // guards done and running
    std::array<PlayableList<OnlineTrack>, kServiceIdKindCount> lists;
    std::array<bool, kServiceIdKindCount> done{};
    bool running = false;
    platform::Thread thread;
};

TopHitsState& State() {
    static TopHitsState state;
    return state;
}

bool IsKind(int kind) { return kind >= 0 && kind < kServiceIdKindCount; }

// Worker thread, idle priority.
void RunTopHitsWorker(int kind) {
    TopHitsState& s = State();
    // 1. The starter has left the lock once we can take it.
    { ByteLockGuard guard(s.lock); }
    PlayableList<OnlineTrack>& list = s.lists[static_cast<std::size_t>(kind)];
    // 2.
    std::string endpoint;
    AppendKindPathSegment(kind, endpoint);
    const std::string url = ApiUrl(endpoint + "/get_top_hits.json");
    Json::Value answer;
    // Without an address, or when the services stopped meanwhile, the request is skipped, but the
    // kind still ends as done below.
    const int code = url.empty() || !AreServicesRunning() ? API_NO_ANSWER : ApiGetCached(url, answer);
    // 3.
    if (code == 0) {
        for (const OnlineTrack& track : ReadAnswerTracks(JsonMember(answer, "result"), false))
            list.Add(track, false);
    } else if (!url.empty()) {
        // An empty url means that no request was made, so there is no failure to log.
        LogLine("the top hits of kind %d could not be fetched (%d)", kind, code);
    }
    // 4. Whatever the result, in one locked section.
    ByteLockGuard guard(s.lock);
    s.done[static_cast<std::size_t>(kind)] = true;
    list.SetModified(true);
    s.running = false;
}

}  // namespace

bool StartTopHits(int kind) {
    if (!IsKind(kind)) return false;
    TopHitsState& s = State();
    // Held until running is set: the worker takes this lock first, so it cannot clear the flag
    // before the assignment below, which would leave it stuck at true.
    ByteLockGuard guard(s.lock);
    const bool done = s.done[static_cast<std::size_t>(kind)];
    if (done || s.running || !AreServicesRunning()) return done;
    // Without a service address nothing is sent anywhere: the fetch is over before it began.
    if (GetApiBase().empty()) {
        s.done[static_cast<std::size_t>(kind)] = true;
        s.lists[static_cast<std::size_t>(kind)].SetModified(true);
        return true;
    }
    // A worker that has ended may still be returning: it touches nothing any more.
    s.thread.Join();
    // When Start gives false, running stays false and the next request tries again.
    s.running = s.thread.Start([kind] { RunTopHitsWorker(kind); }, platform::ThreadPriority::Idle);
    return false;
}

void ResetTopHits() {
    TopHitsState& s = State();
    for (PlayableList<OnlineTrack>& list : s.lists) {
        list.Clear();
        list.SetModified(false);
    }
    ByteLockGuard guard(s.lock);
    s.done.fill(false);
}

bool IsTopHitsRunning() {
    TopHitsState& s = State();
    // A held lock counts as running, so a polling caller gets its answer without waiting.
    if (s.lock.IsHeld()) return true;
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinTopHits() {
    TopHitsState& s = State();
    ByteLockGuard guard(s.lock);
    // Joining under the lock cannot deadlock: running turns false in the worker's last locked
    // section, so an ended worker needs the lock no more.
    if (!s.running) s.thread.Join();
}

bool IsTopHitsDone(int kind) {
    if (!IsKind(kind)) return false;
    TopHitsState& s = State();
    ByteLockGuard guard(s.lock);
    return s.done[static_cast<std::size_t>(kind)];
}

PlayableList<OnlineTrack>* GetTopHitsList(int kind) {
    return IsKind(kind) ? &State().lists[static_cast<std::size_t>(kind)] : nullptr;
}
