/*
 * Turns a station's id into a queue of tracks. KeepQueueFilled picks a position, FillQueueSlot has
 * PickNextTrack draw an id from the pool, and TurnOn refills an empty pool from the service. Next,
 * Previous and SetIndex only move the index over what is queued, and RecordOpen feeds the outcome
 * of an open back into the failure count that FillQueueSlot checks. lock_ is held for short copies
 * and updates and released before a request. The shared state has no lock of its own, so
 * everything that draws, fills or touches the history must stay on one thread.
 */
#include "online/radio/RadioStation.h"

#include <algorithm>
#include <random>

#include "core/json/JsonGetters.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "library/collections/OpenLists.h"
#include "library/lists/MarkedLists.h"
#include "library/stores/ElementRadioFile.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"

namespace {

// The most ids the shared history keeps; the oldest go first (a radio that plays for days must
// not grow it without end).
constexpr std::size_t kMaxHistory = 10000;

// Player thread only (tests drive it from theirs).
struct SharedState {
    std::vector<std::u16string> history;
    // Shared like the history: a refill of one station also holds back the unforced refills of the
    // other. Zero lets the first call through.
    std::uint64_t refillAt = 0;
    int (*draw)() = nullptr;
    std::minstd_rand generator{std::random_device{}()};
    bool (*reportRefusal)(std::u16string_view) = nullptr;
};

SharedState& Shared() {
    static SharedState state;
    return state;
}

int Draw() {
    SharedState& s = Shared();
    if (s.draw) return s.draw();
    // The mask keeps the low 31 bits, so the int is never negative.
    return static_cast<int>(s.generator() & 0x7FFFFFFF);
}

bool InHistory(std::u16string_view id) {
    const auto& history = Shared().history;
    return std::find(history.begin(), history.end(), id) != history.end();
}

// Duplicates are not looked for: a resumed track is appended even when it is in the history
// already.
void AppendToHistory(const std::u16string& id) {
    auto& history = Shared().history;
    if (history.size() >= kMaxHistory) history.erase(history.begin());
    history.push_back(id);
}

// Ignores the case of ASCII letters only: "12.RADIO" matches, and so does ".radio" alone.
bool EndsWithRadio(std::u16string_view id) {
    constexpr std::u16string_view kSuffix = u".radio";
    if (id.size() < kSuffix.size()) return false;
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        char16_t c = id[id.size() - kSuffix.size() + i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != kSuffix[i]) return false;
    }
    return true;
}

// Under the caller's lock: the queued entries that failed to open.
int CountFailedLocked(const std::vector<OnlineTrack>& queue) {
    return static_cast<int>(
        std::count_if(queue.begin(), queue.end(), [](const OnlineTrack& t) { return t.IsFailed(); }));
}

RadioStation gFirst;
RadioStation gSecond;

}  // namespace

RadioStation& FirstRadioStation() { return gFirst; }
RadioStation& SecondRadioStation() { return gSecond; }

void SetRadioRefusalReport(bool (*report)(std::u16string_view)) { Shared().reportRefusal = report; }
void SetRadioDrawForTesting(int (*draw)()) { Shared().draw = draw; }
void SetRadioHistoryForTesting(std::vector<std::u16string> history) { Shared().history = std::move(history); }
std::vector<std::u16string> RadioHistorySnapshot() { return Shared().history; }

// The refusal report and the random generator stay as they are.
void ResetRadioSharedStateForTesting() {
    SharedState& s = Shared();
    s.history.clear();
    s.refillAt = 0;
    s.draw = nullptr;
}

RadioStation::~RadioStation() { SaveMembersIfModified(); }

std::u16string RadioStation::StationId() const {
    ByteLockGuard guard(lock_);
    return station_.id;
}

void RadioStation::SetStationId(std::u16string_view id) {
    ByteLockGuard guard(lock_);
    station_.id = id;
}

bool RadioStation::IsElementRadio() const { return EndsWithRadio(StationId()); }

void RadioStation::ClearQueue() {
    {
        ByteLockGuard guard(lock_);
        queue_.clear();
        pool_.clear();
        membersLoaded_ = false;
    }
    // With the count back at 0, a station that was refused or had reached the limit may be filled
    // again.
    index_.store(0);
    failures_.store(0);
}

void RadioStation::Reset() {
    // Must come first: the save needs the members, the path and the modified flag that are cleared
    // below.
    SaveMembersIfModified();
    ClearQueue();
    ByteLockGuard guard(lock_);
    members_.clear();
    membersModified_ = false;
    station_.Reset();
    membersPath_.clear();
}

bool RadioStation::OpenMembersFile() {
    const std::u16string id = StationId();
    std::u16string folder;
    // The id becomes the last part of the path, so it has to be a plain file name.
    if (!EndsWithRadio(id) || !IsPlainFileName(id) || !GetLocalFolder(folder)) return false;
    return ReadMembersFile(folder + id);
}

bool RadioStation::ReadMembersFile(std::u16string_view path) {
    IdName station;
    std::vector<IdName> members;
    const bool read = ReadElementRadioFile(path, station, members);
    ByteLockGuard guard(lock_);
    // The path is kept even when the read fails, so members set later can be saved there. The
    // station and members in memory then stay as they were.
    membersPath_ = path;
    membersModified_ = false;
    if (!read) return false;
    // The file names the station by its own file name; the one it was opened by stays.
    const std::u16string id = station_.id;
    station_ = station;
    // Without an id set beforehand, the file's own id is taken.
    if (!id.empty()) station_.id = id;
    members_ = std::move(members);
    membersLoaded_ = true;
    return true;
}

bool RadioStation::WriteMembersFile(std::u16string_view path) {
    IdName station;
    std::vector<IdName> members;
    {
        ByteLockGuard guard(lock_);
        station = station_;
        members = members_;
    }
    return WriteElementRadioFile(path, station, members);
}

void RadioStation::SaveMembersIfModified() {
    std::u16string path;
    {
        ByteLockGuard guard(lock_);
        if (!membersModified_ || membersPath_.empty()) return;
        // Cleared before the write, not after: a SetMembers during the write sets it again, and
        // the next save picks that change up.
        membersModified_ = false;
        path = membersPath_;
    }
    if (WriteMembersFile(path)) return;
    LogLine("the radio %s could not be saved", WideToUtf8(path).c_str());
    ByteLockGuard guard(lock_);
    // A failed write leaves the change pending for the next call.
    membersModified_ = true;
}

std::vector<IdName> RadioStation::Members() const {
    ByteLockGuard guard(lock_);
    return members_;
}

// The first of several members with the same id wins, and the order stays: A, B, A becomes A, B.
void RadioStation::SetMembers(const std::vector<IdName>& members) {
    ByteLockGuard guard(lock_);
    members_.clear();
    for (const IdName& member : members) {
        const bool known =
            std::any_of(members_.begin(), members_.end(), [&](const IdName& m) { return m.SameId(member); });
        if (!known) members_.push_back(member);
    }
    membersModified_ = true;
}

bool RadioStation::TurnOn() {
    std::u16string id;
    std::string endpoint;
    if (IsElementRadio()) {
        // 1. Every member's id followed by a comma; a member without a usable id is left out.
        endpoint = "radio/turn_on.json?id=";
        bool any = false;
        for (const IdName& member : Members()) {
            if (member.id.empty() || !AppendServiceId(endpoint, member.id)) continue;
            endpoint += ',';
            any = true;
        }
        if (!any) return false;
        id = StationId();
    } else {
        // 2.
        id = StationId();
        endpoint = "radio/turn_on/";
        if (!AppendServiceId(endpoint, id)) return false;
        endpoint += ".json";
    }
    const std::string url = ApiUrl(endpoint);
    if (url.empty()) return false;
    // 3.
    Json::Value answer;
    // No lock is held here: the id and the members were copied out before, so the UI thread can
    // read the queue while the request runs.
    const int code = ApiGet(url, answer);
    if (code >= 0) {
        // 4.
        const Json::Value& tracks = JsonMember(answer, "tracks");
        std::vector<std::u16string> fresh;
        if (tracks.isArray()) {
            for (const Json::Value& value : tracks) {
                std::u16string track;
                if (!JsonGetWString(value, track) || !IsServiceIdForm(track) || IsBanned(track)) continue;
                fresh.push_back(std::move(track));
            }
        }
        ByteLockGuard guard(lock_);
        for (std::u16string& track : fresh) {
            // Checked before each id, so the pool stops at the limit and the rest of the answer is
            // dropped.
            if (pool_.size() >= kMaxPool) break;
            if (std::find(pool_.begin(), pool_.end(), track) == pool_.end())
                pool_.push_back(std::move(track));
        }
    } else if (code != API_NO_ANSWER) {
        // 5. The service refused the radio: it is reported once and filled no more.
        LogLine("the service refused the radio %s (%d)", WideToUtf8(id).c_str(), code);
        if (!id.empty() && Shared().reportRefusal) Shared().reportRefusal(id);
        // Far above kFailureLimit. PickNextTrack still adds kTurnOnFailure when the pool is empty,
        // which makes 10005.
        failures_.store(kRefusedFailures);
    }
    // 7.
    ByteLockGuard guard(lock_);
    // Speaks of the pool, not of the request: an answer holding nothing but banned ids gives false
    // when the pool was empty, and counts as a failed turn-on.
    return !pool_.empty();
}

void RadioStation::PickNextTrack(OnlineTrack& out) {
    out = OnlineTrack();
    // 1. The track that played when the program stopped, first and once.
    const std::u16string resume = TakeRadioResumeTrack();
    // The resumed track is not checked against the never-play-again list and is not taken out of
    // the pool.
    if (IsServiceIdForm(resume)) {
        out.track.id = resume;
        AppendToHistory(resume);
        return;
    }
    // 2. Each round takes one id out of the pool, so a pool of banned ids runs out.
    for (;;) {
        // 2.1
        bool empty;
        {
            ByteLockGuard guard(lock_);
            empty = pool_.empty();
        }
        // Two failed turn-ons make 10, which is not yet above the limit; a third makes 15 and ends
        // the filling. The pool is then still empty, so the check below leaves the loop.
        if (empty && !TurnOn()) failures_.fetch_add(kTurnOnFailure);
        std::u16string picked;
        {
            ByteLockGuard guard(lock_);
            // 2.2
            if (pool_.empty()) return;
            // 2.3
            const std::size_t n = pool_.size();
            // A draw of 17 from a pool of 5 gives position 2.
            std::size_t j = static_cast<std::size_t>(Draw()) % n;
            // Ends in either case. Pool ids are unique, so a history shorter than the pool cannot
            // cover it, and stepping on (4 goes round to 0 in a pool of 5) finds a fresh id. A
            // history at least as long might cover the pool, so it is emptied, for both stations,
            // and the new draw is accepted.
            while (InHistory(pool_[j])) {
                if (Shared().history.size() < n) {
                    j = (j + 1) % n;
                } else {
                    Shared().history.clear();
                    j = static_cast<std::size_t>(Draw()) % n;
                }
            }
            // 2.4
            picked = std::move(pool_[j]);
            pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(j));
        }
        // Asked again although TurnOn filtered: the ban may have come while the id lay in the
        // pool. The id is gone from the pool but does not enter the history.
        if (IsBanned(picked)) continue;
        out.track.id = picked;
        AppendToHistory(picked);
        return;
    }
}

void RadioStation::FillQueueSlot(int i) {
    // 1.
    if (i < 0 || failures_.load() > kFailureLimit) return;
    // 2.
    OnlineTrack track;
    PickNextTrack(track);
    if (!track.track.id.empty() && track.track.name.empty()) track.FetchStream();
    // 3.
    ByteLockGuard guard(lock_);
    while (static_cast<int>(queue_.size()) <= i) queue_.emplace_back();
    // Stored even when nothing was picked: the entry then has an empty id, which KeepQueueFilled
    // takes as a position still to fill.
    queue_[static_cast<std::size_t>(i)] = track;
}

void RadioStation::KeepQueueFilled(bool force) {
    // 1.
    if (StationId().empty()) return;
    // 2.
    SharedState& s = Shared();
    const std::uint64_t now = platform::NowMs();
    if (now < s.refillAt && !force) return;
    // Set before the fill and whatever its result, so a failing service is not asked at every
    // call: after a fill at 12000, unforced calls return until 17000. A forced call restarts the
    // period too.
    s.refillAt = now + kRefillPeriodMs;
    // 3. At most one position per call.
    const int index = index_.load();
    // The current position goes before the next one. On an empty queue the first call fills
    // position 0 and a later one position 1.
    for (const int i : {index, index + 1}) {
        bool fill;
        {
            ByteLockGuard guard(lock_);
            fill =
                i >= static_cast<int>(queue_.size()) || queue_[static_cast<std::size_t>(i)].track.id.empty();
        }
        if (fill) {
            FillQueueSlot(i);
            return;
        }
    }
}

bool RadioStation::CurrentTrack(OnlineTrack& out) {
    // Forced, so the wait between refills does not apply, but the failure limit does. When the
    // current track is there already, this fetches the one after it.
    if (!HasNext()) KeepQueueFilled(true);
    return TrackAt(index_.load(), out) && !out.track.id.empty();
}

bool RadioStation::TrackAt(int i, OnlineTrack& out) const {
    ByteLockGuard guard(lock_);
    if (i < 0 || i >= static_cast<int>(queue_.size())) return false;
    out = queue_[static_cast<std::size_t>(i)];
    return true;
}

void RadioStation::RecordOpen(int i, const OnlineTrack& track, bool opened) {
    {
        ByteLockGuard guard(lock_);
        if (i >= 0 && i < static_cast<int>(queue_.size())) {
            OnlineTrack& entry = queue_[static_cast<std::size_t>(i)];
            // The queue may have been cleared or refilled since the caller took its copy, so the
            // entry is updated only if it is still the same track. The failure count below changes
            // either way.
            if (entry.SameItem(track)) {
                entry.SetFailed(!opened);
                if (opened) {
                    entry.streamUrls = track.streamUrls;
                    entry.streamExpiryMs = track.streamExpiryMs;
                }
            }
        }
    }
    if (opened)
        ResetFailures();
    else
        CountFailure();
}

bool RadioStation::HasNext() const {
    ByteLockGuard guard(lock_);
    // The size is made signed before the subtraction: an empty queue gives -1, where an unsigned
    // value would wrap round.
    return index_.load() < static_cast<int>(queue_.size()) - 1;
}

int RadioStation::QueueSize() const {
    ByteLockGuard guard(lock_);
    return static_cast<int>(queue_.size());
}

std::vector<std::u16string> RadioStation::Pool() const {
    ByteLockGuard guard(lock_);
    return pool_;
}

// Works on a copy of the ids, so that IsBanned is asked without lock_ held. Banned entries are
// passed over: from 0 with entry 1 banned and entry 2 not, the index ends at 2. When all the
// remaining ones are banned the answer is false, yet the index has moved to the last entry.
bool RadioStation::Next() {
    std::vector<std::u16string> ids;
    int failed = 0;
    {
        ByteLockGuard guard(lock_);
        for (const OnlineTrack& track : queue_) ids.push_back(track.track.id);
        failed = CountFailedLocked(queue_);
    }
    const int size = static_cast<int>(ids.size());
    // Every queued track failed: nothing is worth a next.
    if (index_.load() < size - 1 && failed >= size) return false;
    while (index_.load() < size - 1) {
        const int index = index_.fetch_add(1) + 1;
        if (!IsBanned(ids[static_cast<std::size_t>(index)])) return true;
    }
    return false;
}

// Steps back by one without looking at bans or failures, unlike Next.
bool RadioStation::Previous() {
    int index = index_.load();
    if (index <= 0) return false;
    index_.store(index - 1);
    return true;
}

void RadioStation::SetIndex(int i) {
    ByteLockGuard guard(lock_);
    // A position outside the queue is ignored and the index stays.
    if (i >= 0 && i < static_cast<int>(queue_.size())) index_.store(i);
}
