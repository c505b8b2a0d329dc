#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

// The proxy record: the settings keep one (under "proxy"), the HTTP layer a private copy that
// every transfer applies.
struct ProxySettings {
    std::uint32_t type = 0;  // kProxyHttp, kProxySocks4 or kProxySocks5
    std::u16string host;     // empty: no proxy
    std::uint16_t port = 0;
    std::uint8_t useAuth = 0;  // set when a user name or a password is configured
    std::u16string user;
    std::u16string password;
};

inline constexpr std::uint32_t kProxyHttp = 0;
inline constexpr std::uint32_t kProxySocks4 = 4;
inline constexpr std::uint32_t kProxySocks5 = 5;

// With a record, copies it into the layer's private copy; with null, clears the copy's host
// (no proxy). Either way the environment's proxy is no longer followed. Transfers that already
// applied the proxy keep theirs. Any thread.
void SetHttpProxy(const ProxySettings* settings);

// From now on every transfer takes the proxy the environment names, as libcurl reads it when a
// handle is told nothing: http_proxy, https_proxy, ALL_PROXY (or all_proxy) and NO_PROXY (or
// no_proxy); none set means a direct connection. SetHttpProxy ends it. Any thread.
void UseEnvironmentHttpProxy();

// Applies the private copy to an easy handle: with a host, its type (another type than the three
// is taken as HTTP), host, port and, with useAuth, the user name and password (as UTF-8; Basic
// for an HTTP proxy, RFC 1929 for SOCKS5, the user id for SOCKS4). Without a host the handle is
// told to use no proxy at all, so that no proxy variable of the environment redirects it; while
// the environment's proxy is followed, the handle is told nothing.
// Nothing for a null handle. Any thread; takes the proxy lock briefly.
void ApplyHttpProxy(CURL* handle);
