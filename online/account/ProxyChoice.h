#pragma once

#include <cstdint>

#include "core/settings/Settings.h"

// The proxy mode of the settings ("proxy" "config"): which proxy every HTTP transfer takes.
enum ProxyMode : std::int32_t {
    kProxyModeNone = 0,         // direct connections
    kProxyModeEnvironment = 1,  // the environment's proxy (http_proxy, https_proxy, ALL_PROXY, NO_PROXY)
    kProxyModeCustom = 2,       // the settings' own HTTP, SOCKS4 or SOCKS5 proxy, with its credentials
};

// Hands the mode to the HTTP layer: mode 0 no proxy, mode 1 the environment's, mode 2 the record's
// proxy (no host there: no proxy); any other value leaves the layer as it is. The next transfer
// takes it; transfers already running keep theirs. Called after every settings load (through the
// settings hook) and after the options change. UI thread. The password is never logged.
void ApplyProxyConfig(const ProxyConfig& config);

// The settings hook's form: ApplyProxyConfig of the record's proxy.
void ApplyProxySettings(const Settings& settings);
