#include "online/OnlineLinks.h"

#include "core/settings/SettingsHooks.h"
#include "online/account/AccountSession.h"
#include "online/account/ProxyChoice.h"

void InstallOnlineLinks() {
    SetSettingsHook(SettingsGroup::Proxy, SettingsHook{ApplyProxySettings, nullptr});
    SetSettingsHook(SettingsGroup::Account, SettingsHook{ApplyRememberedAccount, CollectRememberedAccount});
}
