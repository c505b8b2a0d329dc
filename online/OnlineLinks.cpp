#include "online/OnlineLinks.h"

#include "core/settings/SettingsHooks.h"
#include "online/account/AccountSession.h"
#include "online/account/ProxyChoice.h"
#include "online/lists/OnlineListFetch.h"
#include "online/lists/OnlineListFile.h"
#include "online/lists/OnlineListLoad.h"

void InstallOnlineLinks() {
    SetSettingsHook(SettingsGroup::Proxy, SettingsHook{ApplyProxySettings, nullptr});
    SetSettingsHook(SettingsGroup::Account, SettingsHook{ApplyRememberedAccount, CollectRememberedAccount});
    OnlineListFiles files;
    files.load = &LoadOnlineList;
    files.readCacheFile = &ReadOnlineListFile;
    files.writeCacheFile = &WriteOnlineListFile;
    files.isFetchRunning = &IsOnlineListFetchRunning;
    SetOnlineListFiles(files);
}
