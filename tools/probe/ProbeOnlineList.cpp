#include <iostream>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "online/OnlineLinks.h"
#include "online/http/HttpLayer.h"
#include "online/lists/OnlineListFetch.h"
#include "online/lists/OnlineListFile.h"
#include "platform/Clock.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe online-list ID: loads the album, playlist or fixed list (audition.playlist,
// favorite.playlist, banned.playlist) of the user's data folder as the program does, fetching an
// album or playlist from the service at KELVARO_API_BASE when the cache folder does not hold it,
// and prints {"id", "fetched", "file", "list"}. Fails when the list could not be loaded.
int RunOnlineList(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: online-list ID");
    if (!SetupDataFolders()) return ProbeFail("no data folder");
    InstallOnlineLinks();
    SetServicesRunning(true);
    AcquireHttpGlobal();

    OnlineList list;
    list.SetId(Utf8ToWide(args[0]));
    bool fetched = false;
    bool loaded = list.Load();
    if (!loaded && IsOnlineListFetchRunning()) {
        fetched = true;
        while (IsOnlineListFetchRunning()) platform::SleepMs(10);
        loaded = list.Load();
    }
    SetServicesRunning(false);
    JoinOnlineListFetch();
    ReleaseHttpGlobal();
    if (!loaded) return ProbeFail("the list " + args[0] + " could not be loaded");
    Json::Value out(Json::objectValue);
    out["id"] = args[0];
    out["fetched"] = fetched;
    JsonSetWString(list.GetCachePath(), out["file"]);
    out["list"] = OnlineListToJson(list);
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("online-list", "ID", RunOnlineList);

}  // namespace
