/*
 * Runs one login at a time on a worker thread: the platform login first, then the exchange of its
 * access token for a service session. StartLoginWorker leaves the credentials in the shared state,
 * WorkerBody takes them, calls RunLogin without the lock and leaves an outcome, and
 * TakeLoginOutcome hands that out once. The worker never touches gAccountSession;
 * ApplyLoginOutcome writes it and belongs on the UI thread, as the session does.
 */
#include "online/account/LoginWorker.h"

#include <atomic>

#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "online/account/AccountSession.h"
#include "online/account/LoginKit.h"
#include "online/http/HttpLayer.h"
#include "online/http/UrlText.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace {

void Wipe(std::u16string& secret) {
    volatile char16_t* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

void DefaultFailurePause() { platform::SleepMs(500); }

// Everything under `lock`.
struct LoginWorkerState {
    ByteLock lock;
    platform::Thread thread;
    bool running = false;
    bool outcomeWaiting = false;
    LoginOutcome outcome;
    std::u16string userName;
    std::u16string password;
};

LoginWorkerState& State() {
    static LoginWorkerState state;
    return state;
}

// Atomic because the worker loads it without taking the state's lock.
std::atomic<void (*)()> gFailurePause{&DefaultFailurePause};

void WorkerBody() {
    LoginWorkerState& state = State();
    std::u16string userName, password;
    {
        ByteLockGuard guard(state.lock);
        userName = state.userName;
        // Swapped, not copied, so the shared string becomes empty and the worker owns the one it
        // wipes after the login.
        password.swap(state.password);
    }
    LoginOutcome outcome = RunLogin(userName, password);
    Wipe(password);
    // The worker still counts as running during the pause, so a failed login delays both its
    // outcome and the next start by the default 500 ms.
    if (outcome.code != kLoginSucceeded) gFailurePause.load()();
    // The outcome is left and the worker marked ended in one locked section, so the UI thread
    // never sees a worker gone without its outcome.
    ByteLockGuard guard(state.lock);
    state.outcome = std::move(outcome);
    state.outcomeWaiting = true;
    // The worker must not take the lock again after this section: StartLoginWorker and
    // JoinLoginWorker join the thread while holding it, and would wait forever.
    state.running = false;
}

}  // namespace

std::string LoginExchangeUrl(std::u16string_view accessToken) {
    std::string url = ApiUrl("auth/login.json");
    if (url.empty()) return url;
    url += "?access_token=";
    AppendPercentEncoded(url, accessToken);
    return url;
}

void ReadLoginExchangeAnswer(bool transferred, const std::vector<std::uint8_t>& body,
                             std::u16string_view userName, LoginOutcome& outcome) {
    // Clears what an earlier use of the outcome may have left. The user name is not cleared, as it
    // counts only with hasAccount.
    outcome.hasAccount = false;
    outcome.token.clear();
    outcome.userId.clear();
    outcome.kitResult = 0;
    if (!transferred) {
        outcome.code = kLoginServiceUnreachable;
        return;
    }
    Json::Value answer;
    const int errCode = ParseApiAnswer(body, answer);
    if (body.empty() || !answer.isObject()) {
        outcome.code = kLoginServiceBadAnswer;
        return;
    }
    // The service's own error code is kept for the caller; without one the field stays 0.
    if (errCode != API_NO_ANSWER) outcome.kitResult = errCode;
    const Json::Value& token = JsonMember(answer, "token");
    if (!token.isString()) {
        outcome.code = kLoginServiceRefused;
        return;
    }
    // Bit 0 means allowed and bit 1 activated: 3 succeeds, 1 is not activated, 0 and 2 are
    // forbidden. A missing status keeps the 1 and so reads as not activated.
    std::int32_t status = 1;
    JsonGetInt(JsonMember(answer, "status"), status);
    // Set before the status is judged, so a forbidden or not activated account still reports its
    // name and id, but no token.
    outcome.hasAccount = true;
    outcome.userName = std::u16string(userName);
    JsonGetWString(JsonMember(answer, "id"), outcome.userId);
    if ((status & 1) == 0) {
        outcome.code = kLoginForbidden;
    } else if ((status & 2) == 0) {
        outcome.code = kLoginNotActivated;
    } else {
        outcome.code = kLoginSucceeded;
        outcome.token = Utf8ToWide(token.asString());
    }
}

// Each stage returns at its first failure with a code of its own, so the exchange is attempted
// only with a non-empty access token.
LoginOutcome RunLogin(std::u16string_view userName, std::u16string_view password) {
    LoginOutcome outcome;
    if (!AreServicesRunning()) {
        outcome.code = kLoginServicesStopped;
        return outcome;
    }
    std::u16string accessToken;
    const int kit = GetLoginKit().Login(userName, password, accessToken);
    if (kit != kLoginKitSuccess) {
        outcome.code = kit == kLoginKitNetworkError ? kLoginNetworkError : kLoginWrongPassword;
        return outcome;
    }
    if (accessToken.empty()) {
        outcome.code = kLoginNoAccessToken;
        return outcome;
    }
    const std::string url = LoginExchangeUrl(accessToken);
    Wipe(accessToken);
    HttpRequest request;
    request.maxBodyBytes = kMaxApiAnswerBytes;
    std::vector<std::uint8_t> body;
    const bool transferred = HttpGetToMemory(request, url, body);
    ReadLoginExchangeAnswer(transferred, body, userName, outcome);
    return outcome;
}

bool StartLoginWorker(std::u16string_view userName, std::u16string_view password) {
    LoginWorkerState& state = State();
    ByteLockGuard guard(state.lock);
    if (state.running) return false;
    // The thread of the previous login has ended (running is cleared as its last step).
    state.thread.Join();
    state.userName = std::u16string(userName);
    // Wiped before the assignment, which might otherwise release the old buffer with its text
    // intact.
    Wipe(state.password);
    state.password = std::u16string(password);
    // An outcome of the previous login that nobody took is dropped here, so it cannot pass for
    // this one's.
    state.outcomeWaiting = false;
    // The lock is held until this function returns, so the new thread waits at its first step and
    // finds the state complete.
    state.running = true;
    if (!state.thread.Start(WorkerBody, platform::ThreadPriority::Normal)) {
        // Without this, every later start would be refused and JoinLoginWorker would never return.
        state.running = false;
        Wipe(state.password);
        return false;
    }
    return true;
}

bool IsLoginWorkerRunning() {
    LoginWorkerState& state = State();
    ByteLockGuard guard(state.lock);
    return state.running;
}

bool TakeLoginOutcome(LoginOutcome& outcome) {
    LoginWorkerState& state = State();
    ByteLockGuard guard(state.lock);
    if (!state.outcomeWaiting) return false;
    outcome = std::move(state.outcome);
    // The moved-from outcome is replaced by a fresh one, so nothing of this login remains in the
    // state.
    state.outcome = LoginOutcome{};
    state.outcomeWaiting = false;
    return true;
}

// Polls with the lock released between looks, because the worker needs the lock to finish. With no
// login running it goes straight to the join.
void JoinLoginWorker() {
    LoginWorkerState& state = State();
    for (;;) {
        {
            ByteLockGuard guard(state.lock);
            if (!state.running) break;
        }
        platform::SleepMs(10);
    }
    ByteLockGuard guard(state.lock);
    state.thread.Join();
}

// A login that failed before the service named an account leaves the session as it was. A
// forbidden or not activated one replaces the name and id and empties the token, so IsLoggedIn
// turns false.
void ApplyLoginOutcome(const LoginOutcome& outcome) {
    if (!outcome.hasAccount) return;
    gAccountSession.userName = outcome.userName;
    gAccountSession.userId = outcome.userId;
    gAccountSession.token = outcome.code == kLoginSucceeded ? outcome.token : std::u16string();
}

void SetLoginFailurePauseForTesting(void (*pause)()) {
    // Null brings back the default pause, so the worker always has a function to call.
    gFailurePause.store(pause ? pause : &DefaultFailurePause);
}
