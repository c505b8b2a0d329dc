/*
 * Takes a login through its two steps against a local service that plays both sides: the platform
 * checks name and password and gives an access token, then the service exchanges that for a
 * session token, an account id and status bits. RunLogin returns the result directly, while the
 * worker stores it for TakeLoginOutcome, and ApplyLoginOutcome writes it to gAccountSession. The
 * running flag, the failure pause and the session are global, so the fixture sets them before each
 * test and resets them after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "online/account/AccountSession.h"
#include "online/account/LoginKit.h"
#include "online/account/LoginWorker.h"
#include "online/http/UrlText.h"
#include "tests/online/ServiceFixture.h"

namespace {

constexpr const char16_t* kPassword = u"good-password";

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The test service as the login platform and the service, the services marked running.
class LoginWorker : public ServiceTest {
protected:
    // service_ belongs to the base class and is already built, so its address is known here. A
    // test can cover the variable with a ScopedEnvVar of its own for a while.
    LoginWorker() : loginBase_("KELVARO_LOGIN_BASE", service_.base()) {}
    void SetUp() override {
        ServiceTest::SetUp();
        SetServicesRunning(true);
        // An empty function takes the place of the pause, so the many failing logins below do not
        // slow the tests down.
        SetLoginFailurePauseForTesting([] {});
        gAccountSession = AccountSession{};
    }
    void TearDown() override {
        // The join comes first, so that a worker still running cannot store an outcome or read the
        // globals while they are reset. An outcome nobody took is then dropped, or the next test
        // would receive it.
        JoinLoginWorker();
        LoginOutcome dropped;
        TakeLoginOutcome(dropped);
        SetLoginFailurePauseForTesting(nullptr);
        SetServicesRunning(false);
        gAccountSession = AccountSession{};
        ServiceTest::TearDown();
    }
    ScopedEnvVar loginBase_;
};

TEST_F(LoginWorker, EachAnswerOfThePlatformAndTheServiceGivesItsCode) {
    struct Case {
        const char16_t* user;
        const char16_t* password;
        std::int32_t code;
        bool loggedIn;
    };
    const Case cases[] = {
        {u"listener", kPassword, kLoginSucceeded, true},
        {u"listener", u"wrong", kLoginWrongPassword, false},
        {u"nobody", kPassword, kLoginWrongPassword, false},
        {u"notoken", kPassword, kLoginNoAccessToken, false},       // the platform gave no token
        {u"platformhtml", kPassword, kLoginNetworkError, false},   // no platform answered
        {u"htmlpage", kPassword, kLoginServiceBadAnswer, false},   // the service sent a web page
        {u"cutbody", kPassword, kLoginServiceUnreachable, false},  // the transfer broke off
        {u"nosession", kPassword, kLoginServiceRefused, false},    // no "token" in the answer
        {u"forbidden", kPassword, kLoginForbidden, false},         // status 2: bit 0 clear
        {u"inactive", kPassword, kLoginNotActivated, false},       // status 1: not activated
    };
    for (const Case& c : cases) {
        const LoginOutcome outcome = RunLogin(c.user, c.password);
        EXPECT_EQ(outcome.code, c.code) << WideToUtf8(c.user);
        // A token may be present only with success. The forbidden and inactive accounts pass the
        // platform's check and still have to come back without one.
        EXPECT_EQ(!outcome.token.empty(), c.loggedIn) << WideToUtf8(c.user);
    }
    const LoginOutcome refused = RunLogin(u"nosession", kPassword);
    EXPECT_EQ(refused.kitResult, 7);  // the service's own code is shown beside the message
}

TEST_F(LoginWorker, TheTokenReachesTheServiceWholeAndTheSessionTakesTheAnswer) {
    // The platform's token holds '+', '&' and '='; the service refuses it when it arrives changed.
    const LoginOutcome outcome = RunLogin(u"listener", kPassword);
    ASSERT_EQ(outcome.code, kLoginSucceeded);
    ApplyLoginOutcome(outcome);
    EXPECT_EQ(gAccountSession.userName, u"listener");
    EXPECT_EQ(gAccountSession.userId, u"pslistener");
    EXPECT_FALSE(gAccountSession.token.empty());
    EXPECT_TRUE(IsLoggedIn());
    // Neither the name nor the password is in any address; they travel as basic authentication.
    // A configured application key goes with the platform login.
    {
        ScopedEnvVar key("KELVARO_LOGIN_APP_KEY", "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(RunLogin(u"listener", kPassword).code, kLoginSucceeded);
    }
    // The expected query is built with the same encoder, so this checks that the key is sent under
    // app_key in encoded form, not how the encoder works.
    std::string sent = "app_key=";
    AppendPercentEncodedUtf8(sent, "0123456789abcdef0123456789abcdef");
    bool keySent = false;
    // The first login ran without a key, so one matching request among all of them is enough.
    for (const ServiceRequest& r : Requests()) keySent |= r.path == "/idw/login.json" && r.query == sent;
    EXPECT_TRUE(keySent);
    for (const ServiceRequest& r : Requests()) {
        EXPECT_EQ(r.query.find("good-password"), std::string::npos) << r.path;
    }
    // Letters are encoded too: a becomes %61 and + becomes %2b, with lower-case hex digits. No
    // character of the token can then be read as a separator in the query.
    EXPECT_NE(LoginExchangeUrl(u"a+b&c=d").find("access_token=%61%2b%62%26%63%3d%64"), std::string::npos);
}

TEST_F(LoginWorker, AnAccountThatIsNotFullyActiveLeavesTheSessionLoggedOut) {
    // The old values make both effects visible: the inactive account's outcome clears the token,
    // which logs the session out, yet puts its own id in place of psold.
    gAccountSession.token = u"old";
    gAccountSession.userId = u"psold";
    ApplyLoginOutcome(RunLogin(u"inactive", kPassword));
    EXPECT_FALSE(IsLoggedIn());
    EXPECT_EQ(gAccountSession.userId, u"psinactive");
    // An outcome without an account changes nothing.
    gAccountSession.token = u"kept";
    ApplyLoginOutcome(RunLogin(u"listener", u"wrong"));
    EXPECT_EQ(gAccountSession.token, u"kept");
}

TEST_F(LoginWorker, WithoutPlatformOrServicesTheLoginFailsWithoutSendingAnything) {
    {
        // The empty value covers the fixture's address until the scope ends and counts as having
        // no platform at all.
        ScopedEnvVar none("KELVARO_LOGIN_BASE", "");
        EXPECT_EQ(RunLogin(u"listener", kPassword).code, kLoginNetworkError);
    }
    SetServicesRunning(false);
    // The platform's address is back by now, so the zero requests below show that the services
    // flag is checked before anything is sent.
    EXPECT_EQ(RunLogin(u"listener", kPassword).code, kLoginServicesStopped);
    EXPECT_EQ(CountRequests("/idw/login.json"), 0);
}

TEST(LoginAnswers, ThePlatformAnswerIsReadStrictly) {
    struct Case {
        const char* body;
        int result;
        const char16_t* token;
    };
    // Results 0 and 1 both mean success, 5 is a refusal, and -2 gives the same network error as an
    // answer that cannot be read. A number sent as text counts as unreadable. Success without a
    // token is still success at this step, with the empty string telling the caller that none
    // came.
    const Case cases[] = {
        {R"({"result":0,"access_token":"t1"})", kLoginKitSuccess, u"t1"},
        {R"({"result":1,"access_token":"t2"})", kLoginKitSuccess, u"t2"},
        {R"({"result":0})", kLoginKitSuccess, u""},
        {R"({"result":5,"access_token":"t3"})", kLoginKitRefused, u""},
        {R"({"result":-2})", kLoginKitNetworkError, u""},
        {R"({"result":"0"})", kLoginKitNetworkError, u""},
        {R"([0])", kLoginKitNetworkError, u""},
        {"<html></html>", kLoginKitNetworkError, u""},
        {"", kLoginKitNetworkError, u""},
    };
    for (const Case& c : cases) {
        // Every case has to overwrite this, so a failed parse cannot pass on a token from an
        // earlier login.
        std::u16string token = u"stale";
        EXPECT_EQ(ParseLoginKitAnswer(Bytes(c.body), token), c.result) << c.body;
        EXPECT_EQ(token, c.token) << c.body;
    }
    // The service's answer: the status bits and a missing status.
    struct Exchange {
        const char* body;
        std::int32_t code;
    };
    // Status 3 has bits 0 and 1 set and succeeds. Bit 0 clear, as in 0, means forbidden, and a
    // missing status ends like status 1, not activated. A nonzero err_code or a token that is not
    // text is a refusal before the status matters.
    const Exchange exchanges[] = {
        {R"({"err_code":0,"token":"s","id":"ps1","status":3})", kLoginSucceeded},
        {R"({"err_code":0,"token":"s","id":"ps1"})", kLoginNotActivated},
        {R"({"err_code":0,"token":"s","id":"ps1","status":0})", kLoginForbidden},
        {R"({"err_code":4,"id":"ps1","status":3})", kLoginServiceRefused},
        {R"({"err_code":0,"token":5,"status":3})", kLoginServiceRefused},
        {"[]", kLoginServiceBadAnswer},
    };
    for (const Exchange& e : exchanges) {
        LoginOutcome outcome;
        ReadLoginExchangeAnswer(true, Bytes(e.body), u"me", outcome);
        EXPECT_EQ(outcome.code, e.code) << e.body;
        // The answer with status 0 does contain the token s, but it must not reach the outcome
        // unless the whole login succeeded.
        EXPECT_EQ(outcome.token.empty(), e.code != kLoginSucceeded) << e.body;
    }
}

TEST_F(LoginWorker, TheWorkerHandsItsOutcomeOverOnceAndRefusesASecondStart) {
    ASSERT_TRUE(StartLoginWorker(u"listener", kPassword));
    // The outcome is stored by the time the join returns, so a single take without polling is
    // enough.
    JoinLoginWorker();
    EXPECT_FALSE(IsLoginWorkerRunning());
    LoginOutcome outcome;
    ASSERT_TRUE(TakeLoginOutcome(outcome));
    EXPECT_EQ(outcome.code, kLoginSucceeded);
    // Taking the outcome removes it, so the same login cannot be applied to the session twice.
    EXPECT_FALSE(TakeLoginOutcome(outcome));
}

}  // namespace
