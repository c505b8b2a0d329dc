/*
 * Sends service calls through local HTTP and SOCKS proxies and checks both ends: the answer code
 * on the client's side and the logged requests or connections on the other. A proxy given to
 * SetHttpProxy stays in force for later transfers until another call replaces it, so the order of
 * calls within a test matters. The same local service acts as the HTTP proxy and as the target,
 * and the proxy flag in its log tells the two roles apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/http/HttpLayer.h"
#include "online/http/HttpProxy.h"
#include "online/service/ApiAccess.h"
#include "tests/online/ServiceFixture.h"

namespace {

ProxySettings Proxy(std::uint32_t type, int port, const char16_t* user = u"",
                    const char16_t* password = u"") {
    ProxySettings proxy;
    proxy.type = type;
    proxy.host = u"127.0.0.1";
    proxy.port = static_cast<std::uint16_t>(port);
    proxy.user = user;
    proxy.password = password;
    // Either part alone turns authentication on, as in the SOCKS4 case below, which has a user and
    // no password.
    proxy.useAuth = !proxy.user.empty() || !proxy.password.empty();
    return proxy;
}

// The service also plays the HTTP proxy: it serves absolute-form requests that carry the
// expected Proxy-Authorization as if it had forwarded them.
class HttpProxyTest : public ServiceTest {
protected:
    // The password lies outside ASCII, so settings converted to anything but UTF-8 would give a
    // different header and be refused.
    HttpProxyTest() : ServiceTest({.proxyAuth = "user:秘密"}) {}
};

TEST_F(HttpProxyTest, AnHttpProxyGetsTheRequestWithBasicCredentials) {
    const ProxySettings proxy = Proxy(kProxyHttp, service_.port(), u"user", u"秘密");
    SetHttpProxy(&proxy);
    Json::Value answer;
    EXPECT_EQ(ApiGet(Url("/0.4/stat/report_crash.json"), answer), 0);

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A direct request would reach the same service and also succeed, so this flag is the proof
    // that the proxy was used.
    EXPECT_TRUE(requests[0].proxy);
    EXPECT_EQ(requests[0].path, "/0.4/stat/report_crash.json");
    EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "Basic dXNlcjrnp5jlr4Y=");  // user:秘密 in UTF-8
}

TEST_F(HttpProxyTest, AProxyThatRefusesTheCredentialsGivesNoAnswer) {
    const ProxySettings proxy = Proxy(kProxyHttp, service_.port(), u"user", u"wrong");
    SetHttpProxy(&proxy);
    Json::Value answer;
    // The refusal looks different at the two levels: ApiGet reports that there is no answer, while
    // the transfer below succeeds and gives the proxy's 407 as its status.
    EXPECT_EQ(ApiGet(Url("/0.4/stat/report_crash.json"), answer), API_NO_ANSWER);
    HttpRequest request;
    std::vector<std::uint8_t> body;
    EXPECT_TRUE(HttpGetToMemory(request, Url("/0.4/stat/report_crash.json"), body));
    EXPECT_EQ(request.responseCode, 407);
}

TEST_F(HttpProxyTest, NoHostMeansNoProxyWhateverTheRecordAndTheEnvironmentSay) {
    // A second service stands where the environment's proxy variables point: it must see nothing.
    TempDir other;
    TestService environmentProxy(other.path());
    // libcurl takes a proxy from these variables by itself when the program names none, so
    // dropping the setting is not enough; the lookup has to be switched off as well.
    ScopedEnvVar httpProxy("http_proxy", environmentProxy.base());
    ScopedEnvVar allProxy("ALL_PROXY", environmentProxy.base());

    const ProxySettings proxy = Proxy(kProxyHttp, service_.port(), u"user", u"秘密");
    SetHttpProxy(&proxy);
    // The proxy set just before must leave no trace: had it stayed, the first request would carry
    // the proxy flag.
    SetHttpProxy(nullptr);
    Json::Value answer;
    EXPECT_EQ(ApiGet(Url("/0.4/stat/report_crash.json"), answer), 0);

    ProxySettings noHost = Proxy(kProxySocks5, service_.port());
    // Type and port stay valid, so it is the empty host alone that turns the proxy off.
    noHost.host.clear();
    SetHttpProxy(&noHost);
    EXPECT_EQ(ApiGet(Url("/0.4/stat/report_crash.json"), answer), 0);

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) EXPECT_FALSE(r.proxy);
    EXPECT_TRUE(environmentProxy.Requests().empty());
}

TEST_F(HttpProxyTest, SocksProxiesCarryTheRequestWithTheirCredentials) {
    SocksProxy socks(dir_.path(), "user", "secret");
    ASSERT_TRUE(socks.running());
    // A fragment of the proxy's log entry, naming the host and port it was asked to reach, which
    // must be the service and not the proxy itself.
    const std::string target = "\"target\": \"127.0.0.1:" + std::to_string(service_.port()) + "\"";

    const ProxySettings socks5 = Proxy(kProxySocks5, socks.port(), u"user", u"secret");
    SetHttpProxy(&socks5);
    Json::Value answer;
    EXPECT_EQ(ApiGet(Url("/0.4/radio/get_recommendation.json"), answer), 0);

    // The SOCKS4 protocol carries a user id but has no field for a password.
    const ProxySettings socks4 = Proxy(kProxySocks4, socks.port(), u"user");
    SetHttpProxy(&socks4);
    EXPECT_EQ(ApiGet(Url("/0.4/radio/get_recommendation.json"), answer), 0);

    const ProxySettings wrong = Proxy(kProxySocks5, socks.port(), u"user", u"wrong");
    SetHttpProxy(&wrong);
    EXPECT_EQ(ApiGet(Url("/0.4/radio/get_recommendation.json"), answer), API_NO_ANSWER);

    const auto connections = socks.Connections();
    // The wrong password fails in the SOCKS handshake, so that attempt is logged as a connection
    // but never becomes an HTTP request: three connections here, two requests below.
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_NE(connections[0].find("\"version\": 5, \"user\": \"user\", " + target + ", \"ok\": true"),
              std::string::npos)
        << connections[0];
    EXPECT_NE(connections[1].find("\"version\": 4, \"user\": \"user\", " + target + ", \"ok\": true"),
              std::string::npos)
        << connections[1];
    EXPECT_NE(connections[2].find("\"ok\": false"), std::string::npos) << connections[2];
    // The service saw the two that got through as plain requests.
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].proxy);
}

}  // namespace
