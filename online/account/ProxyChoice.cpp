/*
 * Translates the proxy part of the settings into calls on the HTTP layer, which keeps its own copy
 * for later transfers; nothing is stored here.
 */
#include "online/account/ProxyChoice.h"

#include "online/http/HttpProxy.h"

void ApplyProxyConfig(const ProxyConfig& config) {
    switch (config.config) {
        case kProxyModeNone:
            SetHttpProxy(nullptr);
            break;
        case kProxyModeEnvironment:
            UseEnvironmentHttpProxy();
            break;
        case kProxyModeCustom: {
            ProxySettings proxy;
            // The settings' type values are mapped one by one to the layer's; a type that is
            // neither SOCKS4 nor SOCKS5 becomes HTTP.
            proxy.type = config.type == kSettingsProxySocks4   ? kProxySocks4
                         : config.type == kSettingsProxySocks5 ? kProxySocks5
                                                               : kProxyHttp;
            proxy.host = config.host;
            proxy.port = config.port;
            proxy.useAuth = config.useAuth ? 1 : 0;
            proxy.user = config.user;
            proxy.password = config.password;
            SetHttpProxy(&proxy);
            break;
        }
        default:
            break;
    }
}

void ApplyProxySettings(const Settings& settings) { ApplyProxyConfig(settings.proxy); }
