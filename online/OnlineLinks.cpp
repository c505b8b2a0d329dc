/*
 * Registers the online layer's functions and radio stations with the lower layers through
 * pointers, so that those layers can call it without naming it.
 */
#include "online/OnlineLinks.h"

#include "core/settings/SettingsHooks.h"
#include "library/collections/RadioSlots.h"
#include "online/account/AccountSession.h"
#include "online/account/ProxyChoice.h"
#include "online/lists/OnlineListFetch.h"
#include "online/lists/OnlineListFile.h"
#include "online/lists/OnlineListLoad.h"
#include "online/radio/RadioStation.h"
#include "online/update/UpdateCheck.h"

void InstallOnlineLinks() {
    // The first pointer takes values out of the settings, the second puts them in; null marks a
    // direction the group does not use.
    SetSettingsHook(SettingsGroup::Proxy, SettingsHook{ApplyProxySettings, nullptr});
    SetSettingsHook(SettingsGroup::Account, SettingsHook{ApplyRememberedAccount, CollectRememberedAccount});
    SetSettingsHook(SettingsGroup::UpdateCheck, SettingsHook{nullptr, CollectUpdateCheckDate});
    OnlineListFiles files;
    files.load = &LoadOnlineList;
    files.readCacheFile = &ReadOnlineListFile;
    files.writeCacheFile = &WriteOnlineListFile;
    files.isFetchRunning = &IsOnlineListFetchRunning;
    SetOnlineListFiles(files);
    // A plain flag without a lock, which relies on the calls staying on one thread.
    static bool radiosLinked = false;
    if (!radiosLinked) {
        // Once: linking the slots again would forget which radio is current.
        SetRadioSlots(&FirstRadioStation(), &SecondRadioStation());
        radiosLinked = true;
    }
}
