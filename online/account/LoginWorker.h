#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two steps of a login: the platform login (LoginKit) gives an access token, which the
// service exchanges for a session ("auth/login.json"). The worker runs them off the UI thread and
// leaves its outcome for the UI thread to take, which alone touches the session.

// The outcome codes the login window shows (LoginMessages.h has their texts).
enum LoginCode : std::int32_t {
    kLoginNoUserName = -10,
    kLoginNoPassword = -11,
    kLoginCleared = -2,
    kLoginNone = -1,
    kLoginSucceeded = 0,
    kLoginForbidden = 1,
    kLoginNotActivated = 2,
    kLoginKitLibraryFailed = 10,
    kLoginKitEditFailed = 11,
    kLoginServicesStopped = 12,
    kLoginWrongPassword = 13,
    kLoginNetworkError = 15,
    kLoginNoAccessToken = 20,
    kLoginServiceUnreachable = 30,
    kLoginServiceBadAnswer = 31,
    kLoginServiceRefused = 32,
};

struct LoginOutcome {
    std::int32_t code = kLoginNone;
    std::int32_t kitResult = 0;  // the service's "err_code"; 0 when there was none
    // For the codes 0, 1 and 2: who logged in. The token only for code 0.
    bool hasAccount = false;
    std::u16string userName;
    std::u16string userId;
    std::u16string token;
};

// The service's address of the exchange: the API base + "/0.4/auth/login.json?access_token=" +
// the token, every byte of its UTF-8 form percent-encoded (a token is the platform's text and
// may hold '&' or '#'). Empty when no service is set. Any thread.
std::string LoginExchangeUrl(std::u16string_view accessToken);

// Reads the service's answer to the exchange into `outcome` (userName is the typed name):
// not transferred 30; empty or no JSON 31; without a "token" string 32; else the account, and
// "status" (1 when absent) decides: bit 0 clear 1 (forbidden, no token), only bit 0 set 2 (not
// activated, no token either: such an account is no login), both bits 0. Pure; any thread.
void ReadLoginExchangeAnswer(bool transferred, const std::vector<std::uint8_t>& body,
                             std::u16string_view userName, LoginOutcome& outcome);

// Both steps, blocking: services stopped 12; a refused platform login 13, its network error 15;
// no access token 20; then the exchange. Worker threads.
LoginOutcome RunLogin(std::u16string_view userName, std::u16string_view password);

// The worker (process-wide, under the login lock). UI thread unless said otherwise.
// Starts a login unless one runs (false then, or when no thread can be had). The password copy
// is wiped when the worker is done with it.
bool StartLoginWorker(std::u16string_view userName, std::u16string_view password);
// Any thread.
bool IsLoginWorkerRunning();
// The outcome of the worker that ended, handed over once; false when none waits.
bool TakeLoginOutcome(LoginOutcome& outcome);
// Waits for the worker to end (nothing when none runs); a waiting outcome stays to be taken.
void JoinLoginWorker();

// The UI thread's side of an outcome with an account: the session takes its user name, id and
// token (empty unless the code is 0). Nothing for other codes.
void ApplyLoginOutcome(const LoginOutcome& outcome);

// A failed login holds the worker 500 ms before it reports, so that a script cannot try
// passwords at full speed. Tests replace the pause (null restores it). Set while no login runs.
void SetLoginFailurePauseForTesting(void (*pause)());
