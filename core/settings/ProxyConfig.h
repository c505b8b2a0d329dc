#pragma once

#include <json/json.h>

#include "core/settings/Settings.h"

// The "proxy" member of the settings file. The password is stored as the Base64 text of its
// protected form (platform/SecretProtection.h); a value that is not of that form is taken as the
// password itself (files written before the password was protected). UI thread (the protection
// may ask the desktop's Secret Service once per run).

// Resets the proxy (HTTP, no host, port 0, no user, no password; "config" stays), then, when
// "proxy" is an object, reads "config", "type" ("socks4", "socks5"; anything else HTTP), "address",
// "port" (low 16 bits), "username" and "password". Authentication is used when a user name or a
// password is there. A protected password whose key is not available in this run is kept in
// sealedPassword; one that fails its check is dropped.
void ReadProxyConfig(const Json::Value& root, ProxyConfig& proxy);

// Writes {"config", "type", "address", "port"}, and "username" and "password" when authentication
// is used. The password is written protected; when it cannot be protected it is left out (never
// written in clear). False when the password had to be left out.
bool WriteProxyConfig(const ProxyConfig& proxy, Json::Value& root);
