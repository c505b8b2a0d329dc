#include <iostream>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"
#include "core/text/TextConvert.h"
#include "online/OnlineLinks.h"
#include "online/http/HttpLayer.h"
#include "online/update/UpdateCheck.h"
#include "platform/Clock.h"
#include "platform/LocalDate.h"
#include "platform/Messages.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe update-check DATA_FOLDER: the daily update check of a windowed start for the user
// whose data folder (the one that holds KELVARO/) is DATA_FOLDER: reads its settings, asks the
// service at KELVARO_API_BASE unless today was checked already, hears the notice on a main window
// of its own, and writes the settings back as the service stop does, so a second run on the same
// local date asks nothing. Prints {"today", "asked", "notified", "latest", "latest_update_check",
// "title", "log", "url_home", "url_weibo", "url_exe", "url_zip"}.
int RunUpdateCheck(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: update-check DATA_FOLDER");
    std::u16string folder = Utf8ToWide(args[0]);
    if (folder.empty()) return ProbeFail("no data folder");
    if (folder.back() != u'/') folder += u'/';
    DataFolderPlaces places;
    places.appDataFolder = folder;
    InstallOnlineLinks();
    if (!SetupDataFolders(places)) return ProbeFail("cannot set up the data folder " + args[0]);
    SetServicesRunning(true);
    AcquireHttpGlobal();
    LoadSettings();

    int notices = 0;
    const platform::WindowHandle window =
        platform::CreateMessageWindow([&notices](platform::WindowHandle, std::uint32_t message,
                                                 std::uintptr_t code, std::intptr_t) -> std::intptr_t {
            if (message == WM_APP_NOTIFY && code == NOTIFY_UPDATE_AVAILABLE) ++notices;
            return 0;
        });
    SetMainWindow(window);
    StartDailyUpdateCheck();
    const bool asked = IsUpdateCheckRunning();
    while (IsUpdateCheckRunning()) platform::SleepMs(10);
    platform::PumpMessages();
    const bool saved = SaveSettings();
    SetServicesRunning(false);
    JoinUpdateCheck();
    SetMainWindow(platform::kNoWindow);
    platform::DestroyMessageWindow(window);
    ReleaseHttpGlobal();
    if (!saved) return ProbeFail("the settings could not be written");

    Json::Value out(Json::objectValue);
    out["today"] = platform::TodayLocalYmd();
    out["asked"] = asked;
    out["notified"] = notices;
    out["latest"] = GetUpdateLatest();
    out["latest_update_check"] = gSettings.latestUpdateCheck;
    std::u16string title, log;
    std::string home, weibo, exe, zip;
    GetUpdateTexts(&title, &log, &home, &weibo, &exe, &zip);
    JsonSetWString(title, out["title"]);
    JsonSetWString(log, out["log"]);
    out["url_home"] = home;
    out["url_weibo"] = weibo;
    out["url_exe"] = exe;
    out["url_zip"] = zip;
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("update-check", "DATA_FOLDER", RunUpdateCheck);

}  // namespace
