/*
 * Asks the service for its latest build on a background thread and keeps the answer for the
 * notice. StartDailyUpdateCheck compares dates under the lock and starts the worker, which stores
 * the date and the record, waits for the main window if the build is newer, clears running and
 * posts the notice. GetUpdateTexts then copies the record out, and CollectUpdateCheckDate carries
 * the date to the settings. Stopping the services ends the worker's wait, so JoinUpdateCheck can
 * follow once IsUpdateCheckRunning gives false.
 */
#include "online/update/UpdateCheck.h"

#include <algorithm>

#include "core/json/JsonGetters.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/util/ByteLock.h"
#include "core/util/Log.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "platform/Clock.h"
#include "platform/LocalDate.h"
#include "platform/Messages.h"
#include "platform/Thread.h"

namespace {

// The longest text and address taken from an answer, in units; a longer one is cut.
constexpr std::size_t kMaxUpdateText = 16384;

struct UpdateRecord {
    std::int32_t latest = 0;
    std::u16string title, log;
    std::string urlHome, urlWeibo, urlExe, urlZip;
};

struct UpdateState {
    ByteLock lock;  // guards everything below but the thread
    UpdateRecord record;
    std::int32_t checkedDate = 0;  // the date of this run's successful check; 0 when none
    bool running = false;
    platform::Thread thread;
};

UpdateState& State() {
    static UpdateState state;
    return state;
}

// Counts units of the given string type: a log of 20000 units keeps its first 16384.
template <typename Text>
void Cut(Text& text) {
    if (text.size() > kMaxUpdateText) text.resize(kMaxUpdateText);
}

// False when the answer has no readable "latest" (nothing more is read then).
bool ReadUpdateRecord(const Json::Value& answer, UpdateRecord& record) {
    if (!JsonGetInt(JsonMember(answer, "latest"), record.latest)) return false;
    JsonGetWString(JsonMember(answer, "title"), record.title);
    JsonGetWString(JsonMember(answer, "log"), record.log);
    JsonGetString(JsonMember(answer, "url_home"), record.urlHome);
    JsonGetString(JsonMember(answer, "url_weibo"), record.urlWeibo);
    JsonGetString(JsonMember(answer, "url_exe"), record.urlExe);
    JsonGetString(JsonMember(answer, "url_zip"), record.urlZip);
    Cut(record.title);
    Cut(record.log);
    Cut(record.urlHome);
    Cut(record.urlWeibo);
    Cut(record.urlExe);
    Cut(record.urlZip);
    return true;
}

// Worker thread, idle priority.
void RunUpdateWorker(std::int32_t today) {
    UpdateState& s = State();
    // 1.
    bool newer = false;
    const std::string url =
        ApiUrl(std::string("client/get_update.json?from=kelvaro_w32&ver=") + kBuildVersionParameter);
    Json::Value answer;
    if (!url.empty() && AreServicesRunning()) {
        const int code = ApiGet(url, answer);
        if (code == 0) {
            UpdateRecord record;
            const bool read = ReadUpdateRecord(answer, record);
            // Both are yyyymmdd numbers, so the larger one is the later: against 20110724, a
            // latest of 20110725 is newer and 20110724 itself is not.
            newer = read && record.latest > kBuildDate;
            // Taken only after the request, so that the getters on the UI thread do not wait for
            // the network.
            ByteLockGuard guard(s.lock);
            // An answer without a readable latest still counts as today's check, but leaves the
            // earlier record in place.
            s.checkedDate = today;
            if (read) s.record = std::move(record);
        } else {
            LogLine("the update check failed (%d)", code);
        }
    }
    // 2. The notice needs the main window, which the start-up makes after the services.
    while (newer && AreServicesRunning() && GetMainWindow() == platform::kNoWindow) platform::SleepMs(100);
    // 3.
    {
        // Cleared only after the wait above, so a service stop also waits for a worker that is
        // still looking for the window. The block releases the lock before the message is posted.
        ByteLockGuard guard(s.lock);
        s.running = false;
    }
    // 4.
    if (newer && AreServicesRunning())
        platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_UPDATE_AVAILABLE, 0);
}

}  // namespace

void StartDailyUpdateCheck() {
    const std::int32_t today = platform::TodayLocalYmd();
    UpdateState& s = State();
    // Held until running is set: a worker that finishes at once waits at its own locked section
    // and clears the flag after that.
    ByteLockGuard guard(s.lock);
    if (s.running || !AreServicesRunning()) return;
    // The settings bring the date of an earlier run; checkedDate covers this run, whose date may
    // not have reached the settings yet. With today 20110802 and both at 20110801 or 0, the worker
    // starts.
    if (today == gSettings.latestUpdateCheck || today == s.checkedDate) return;
    // The thread object is used again, so an ended worker is joined first; at most it still has
    // its message to post.
    s.thread.Join();
    s.running = s.thread.Start([today] { RunUpdateWorker(today); }, platform::ThreadPriority::Idle);
}

bool IsUpdateCheckRunning() {
    UpdateState& s = State();
    if (s.lock.IsHeld()) return true;
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinUpdateCheck() {
    UpdateState& s = State();
    ByteLockGuard guard(s.lock);
    // The worker clears running in its last locked section, so the thread joined here no longer
    // wants this lock.
    if (!s.running) s.thread.Join();
}

void GetUpdateTexts(std::u16string* title, std::u16string* log, std::string* urlHome, std::string* urlWeibo,
                    std::string* urlExe, std::string* urlZip) {
    UpdateState& s = State();
    ByteLockGuard guard(s.lock);
    if (title) *title = s.record.title;
    if (log) *log = s.record.log;
    if (urlHome) *urlHome = s.record.urlHome;
    if (urlWeibo) *urlWeibo = s.record.urlWeibo;
    if (urlExe) *urlExe = s.record.urlExe;
    if (urlZip) *urlZip = s.record.urlZip;
}

std::int32_t GetUpdateLatest() {
    UpdateState& s = State();
    ByteLockGuard guard(s.lock);
    return s.record.latest;
}

void CollectUpdateCheckDate(Settings& settings) {
    UpdateState& s = State();
    ByteLockGuard guard(s.lock);
    // Without a successful check in this run, the date already in the settings stays.
    if (s.checkedDate != 0) settings.latestUpdateCheck = s.checkedDate;
}

void ResetUpdateCheckForTesting() {
    UpdateState& s = State();
    ByteLockGuard guard(s.lock);
    s.record = UpdateRecord{};
    // The date in gSettings is left alone and can still hold back a check.
    s.checkedDate = 0;
}

void SetUpdateTextsForTesting(std::u16string title, std::u16string log, std::string urlHome) {
    UpdateState& s = State();
    ByteLockGuard guard(s.lock);
    // One above the build date, 20110725, so that the record counts as newer.
    s.record.latest = kBuildDate + 1;
    s.record.title = std::move(title);
    s.record.log = std::move(log);
    s.record.urlHome = std::move(urlHome);
}
