#include "online/http/HttpProxy.h"

#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"

namespace {

// Guards the private copy.
ByteLock gProxyLock;
ProxySettings gProxy;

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
    if (settings) {
        gProxy = *settings;
    } else {
        gProxy.host.clear();
    }
}

void ApplyHttpProxy(CURL* handle) {
    if (!handle) return;
    ProxySettings proxy;
    {
        ByteLockGuard guard(gProxyLock);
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
