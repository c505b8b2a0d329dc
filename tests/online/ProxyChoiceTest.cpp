/*
 * Checks that the proxy setting decides the route of the next request, and what makes an account
 * session count as logged in. The proxy tests apply a ProxyConfig, send requests with Ask() and
 * then count what each server saw: service_, a second service named by the environment, or a SOCKS
 * proxy. The proxy choice and gAccountSession outlive a single call, so each test first sets the
 * state it relies on.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/JsonDocument.h"
#include "core/settings/ConfigFile.h"
#include "online/OnlineLinks.h"
#include "online/account/AccountSession.h"
#include "online/account/ProxyChoice.h"
#include "online/service/ApiAccess.h"
#include "tests/online/ServiceFixture.h"

namespace {

ProxyConfig Custom(std::uint32_t type, int port, const char16_t* user = u"", const char16_t* password = u"") {
    ProxyConfig config;
    config.config = kProxyModeCustom;
    config.type = type;
    config.host = u"127.0.0.1";
    config.port = static_cast<std::uint16_t>(port);
    config.user = user;
    config.password = password;
    // Either one is enough: the SOCKS4 case has a user without a password, and that name still has
    // to be sent.
    config.useAuth = !config.user.empty() || !config.password.empty();
    return config;
}

ProxyConfig Mode(std::int32_t mode) {
    ProxyConfig config;
    config.config = mode;
    return config;
}

// The service plays the HTTP proxy too (absolute-form requests with the credentials it expects).
class ProxyChoiceTest : public ServiceTest {
protected:
    ProxyChoiceTest() : ServiceTest({.proxyAuth = "user:秘密"}) {}

    // One request of the service's own; whether it got an answer.
    bool Ask() {
        Json::Value answer;
        return ApiGet(Url("/0.4/stat/report_crash.json"), answer) == 0;
    }
};

// Four requests split two and two: the custom and the direct one reach service_, the other two end
// at the second service, which answers them itself. Were they passed on, service_ would have seen
// four.
TEST_F(ProxyChoiceTest, EachModeTakesEffectOnTheNextRequest) {
    // Where the environment's proxy variables point: a second service that answers as a proxy.
    TempDir other;
    TestService environmentProxy(other.path());
    ASSERT_TRUE(environmentProxy.running());
    ScopedEnvVar httpProxy("http_proxy", environmentProxy.base());
    ScopedEnvVar noProxy("NO_PROXY", "");
    ScopedEnvVar noProxyLower("no_proxy", "");

    ApplyProxyConfig(Custom(kSettingsProxyHttp, service_.port(), u"user", u"秘密"));
    EXPECT_TRUE(Ask());
    ApplyProxyConfig(Mode(kProxyModeNone));
    EXPECT_TRUE(Ask());
    ApplyProxyConfig(Mode(kProxyModeEnvironment));
    EXPECT_TRUE(Ask());
    // An unknown mode leaves the environment's proxy in force.
    ApplyProxyConfig(Mode(7));
    EXPECT_TRUE(Ask());

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].proxy);
    // Basic credentials are user:password in Base64, here over UTF-8 bytes; another encoding of
    // the Chinese characters would give a different string.
    EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "Basic dXNlcjrnp5jlr4Y=");
    EXPECT_FALSE(requests[1].proxy);
    const auto proxied = environmentProxy.ParsedRequests();
    ASSERT_EQ(proxied.size(), 2u);
    for (const auto& r : proxied) {
        EXPECT_TRUE(r.proxy);
        EXPECT_EQ(r.path, "/0.4/stat/report_crash.json");
    }
}

TEST_F(ProxyChoiceTest, TheEnvironmentsNoProxyAndAnEmptyEnvironmentGoDirect) {
    TempDir other;
    TestService environmentProxy(other.path());
    ASSERT_TRUE(environmentProxy.running());
    ApplyProxyConfig(Mode(kProxyModeEnvironment));
    {
        ScopedEnvVar httpProxy("http_proxy", environmentProxy.base());
        ScopedEnvVar noProxy("NO_PROXY", "127.0.0.1");
        EXPECT_TRUE(Ask());
    }
    {
        // An empty variable names no proxy.
        ScopedEnvVar httpProxy("http_proxy", "");
        // Emptied as well, because ALL_PROXY is the usual fallback when no proxy is named for the
        // scheme.
        ScopedEnvVar allProxy("ALL_PROXY", "");
        ScopedEnvVar allProxyLower("all_proxy", "");
        EXPECT_TRUE(Ask());
    }
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_TRUE(environmentProxy.Requests().empty());
}

// Three requests arrive but only two connections pass the proxy, so the last went direct. SOCKS
// version 4 carries a user name but no password, hence the shorter Custom call.
TEST_F(ProxyChoiceTest, SocksProxiesOfTheSettingsCarryTheRequests) {
    SocksProxy socks(dir_.path(), "user", "secret");
    ASSERT_TRUE(socks.running());
    ApplyProxyConfig(Custom(kSettingsProxySocks5, socks.port(), u"user", u"secret"));
    EXPECT_TRUE(Ask());
    ApplyProxyConfig(Custom(kSettingsProxySocks4, socks.port(), u"user"));
    EXPECT_TRUE(Ask());
    ApplyProxyConfig(Mode(kProxyModeNone));
    EXPECT_TRUE(Ask());

    const auto connections = socks.Connections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_NE(connections[0].find("\"version\": 5, \"user\": \"user\""), std::string::npos) << connections[0];
    EXPECT_NE(connections[1].find("\"version\": 4, \"user\": \"user\""), std::string::npos) << connections[1];
    EXPECT_EQ(Requests().size(), 3u);
}

// ApplyProxyConfig is not called here: once InstallOnlineLinks() has run, reading the document
// must switch the proxy by itself.
TEST_F(ProxyChoiceTest, ReadingTheSettingsAppliesTheirProxy) {
    InstallOnlineLinks();
    const std::string config =
        R"({"version": 4096, "proxy": {"config": 2, "type": "http", "address": "127.0.0.1",
        "port": )" +
        std::to_string(service_.port()) + R"(, "username": "user", "password": "秘密"}})";
    Json::Value root;
    ASSERT_TRUE(ParseJsonText(root, config.c_str(), static_cast<std::int64_t>(config.size())));
    Settings settings;
    ASSERT_EQ(ReadConfigDocument(root, settings), ConfigReadResult::Read);
    EXPECT_TRUE(Ask());
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(Requests()[0].proxy);

    // Address, port and credentials stay in the document, so the mode alone turns the proxy off.
    root["proxy"]["config"] = 0;
    ASSERT_EQ(ReadConfigDocument(root, settings), ConfigReadResult::Read);
    EXPECT_TRUE(Ask());
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_FALSE(Requests()[1].proxy);
}

// Dropping just the token is enough to end the login, and the user's id is kept along with the
// name.
TEST(AccountSessionTest, LoggedInNeedsTheIdAndTheTokenAndLogOutKeepsTheName) {
    gAccountSession = {u"名字", u"ps1", u""};
    EXPECT_FALSE(IsLoggedIn());
    gAccountSession = {u"名字", u"", u"tk1"};
    EXPECT_FALSE(IsLoggedIn());
    gAccountSession = {u"名字", u"ps1", u"tk1"};
    EXPECT_TRUE(IsLoggedIn());
    ClearSessionToken();
    EXPECT_FALSE(IsLoggedIn());
    EXPECT_EQ(gAccountSession.userName, u"名字");
    EXPECT_EQ(gAccountSession.userId, u"ps1");
    gAccountSession = {};
}

TEST(AccountSessionTest, TheRememberedAccountBecomesTheSessionAndIsRememberedOnlyWhenAsked) {
    Settings settings;
    settings.account = {u"名字", u"ps1", u"tk1"};
    ApplyRememberedAccount(settings);
    EXPECT_TRUE(IsLoggedIn());
    ClearSessionToken();
    // Collected after the logout, so name and id are remembered with an empty token. With
    // rememberMe off, all three fields are wiped rather than left as they were.
    settings.rememberMe = true;
    CollectRememberedAccount(settings);
    EXPECT_EQ(settings.account, (RememberedAccount{u"名字", u"ps1", u""}));
    settings.rememberMe = false;
    CollectRememberedAccount(settings);
    EXPECT_EQ(settings.account, RememberedAccount{});
    // An empty remembered account logs out.
    gAccountSession = {u"名字", u"ps1", u"tk1"};
    ApplyRememberedAccount(Settings{});
    EXPECT_FALSE(IsLoggedIn());
}

}  // namespace
