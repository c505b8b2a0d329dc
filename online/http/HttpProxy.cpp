#include "online/http/HttpProxy.h"

#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"

namespace {

// Guards the private copy and the environment switch.
ByteLock gProxyLock;
ProxySettings gProxy;
bool gFollowEnvironment = false;

long CurlProxyType(std::uint32_t type) {
    switch (type) {
        case kProxySocks4:
            return CURLPROXY_SOCKS4;
        case kProxySocks5:
            return CURLPROXY_SOCKS5;
        default:
            return CURLPROXY_HTTP;
    }
}

}  // namespace

void SetHttpProxy(const ProxySettings* settings) {
    ByteLockGuard guard(gProxyLock);
    gFollowEnvironment = false;
    if (settings) {
        gProxy = *settings;
    } else {
        gProxy.host.clear();
    }
}

void UseEnvironmentHttpProxy() {
    ByteLockGuard guard(gProxyLock);
    gFollowEnvironment = true;
}

void ApplyHttpProxy(CURL* handle) {
    if (!handle) return;
    ProxySettings proxy;
    {
        ByteLockGuard guard(gProxyLock);
        // libcurl reads the proxy variables itself for a handle whose proxy was never set.
        if (gFollowEnvironment) return;
        proxy = gProxy;
    }
    if (proxy.host.empty()) {
        // An empty proxy string means "no proxy", which also overrides http_proxy and the like.
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(handle, CURLOPT_PROXYTYPE, CurlProxyType(proxy.type));
    curl_easy_setopt(handle, CURLOPT_PROXY, WideToUtf8(proxy.host).c_str());
    curl_easy_setopt(handle, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
    if (proxy.useAuth) {
        // libcurl copies option strings, so the temporaries may go.
        curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, WideToUtf8(proxy.user).c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, WideToUtf8(proxy.password).c_str());
    }
}
