#include "app/startup/LibraryLinks.h"

#include "app/hub/HubActions.h"
#include "app/hub/RadioRefusedReport.h"
#include "core/io/NativePath.h"
#include "core/text/TextConvert.h"
#include "engine/input/HttpStreamHooks.h"
#include "library/filling/FillingLink.h"
#include "library/links/ServiceLink.h"
#include "online/http/HttpLayer.h"
#include "online/http/HttpProxy.h"
#include "online/radio/RadioStation.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"
#include "platform/FilePickers.h"

namespace {

int LibraryApiGet(const std::string& endpoint, Json::Value& answer) {
    const std::string url = ApiUrl(endpoint);
    return url.empty() ? API_NO_ANSWER : ApiGet(url, answer);
}

// The pickers stand in the modal bracket like the program's own dialogs: the player windows are
// dimmed and take no input while one is open (the picker itself blocks none of them).
bool PickFiles(std::uintptr_t, std::u16string_view title, std::span<const FileFilter> filters,
               std::vector<std::u16string>& paths) {
    std::vector<platform::PickerFilter> choices;
    for (const FileFilter& f : filters) choices.push_back({WideToUtf8(f.description), WideToUtf8(f.patterns)});
    std::vector<std::string> chosen;
    paths.clear();
    DisableMainWindows();
    const bool picked = platform::PickOpenFiles(WideToUtf8(title), choices, chosen);
    EnableMainWindows();
    if (!picked) return false;
    for (const std::string& path : chosen) paths.push_back(FromNativePath(path));
    return !paths.empty();
}

bool PickFolder(std::uintptr_t, std::u16string_view title, std::u16string& folder) {
    std::string chosen;
    folder.clear();
    DisableMainWindows();
    const bool picked = platform::PickFolder(WideToUtf8(title), chosen);
    EnableMainWindows();
    if (!picked) return false;
    folder = FromNativePath(chosen);
    return !folder.empty();
}

}  // namespace

void LinkLibraryToServices() {
    static_assert(kLibraryNoAnswer == API_NO_ANSWER);
    ServiceLink link;
    link.apiGet = &LibraryApiGet;
    link.idKind = &GetServiceIdKind;
    link.isIdForm = &IsServiceIdForm;
    SetServiceLink(link);
    SetRadioRefusalReport(&ReportRadioRefused);
    LinkLibraryToMedia();
    FillingLink filling = GetFillingLink();
    filling.pickFiles = &PickFiles;
    filling.pickFolder = &PickFolder;
    SetFillingLink(filling);
}

void LinkMediaStreamsToHttpLayer() {
    // Streamed tracks share the HTTP layer's global reference count (so the service stop waits
    // for them), its proxy and its abort at the stop.
    HttpStreamHooks hooks;
    hooks.acquireGlobal = &AcquireHttpGlobal;
    hooks.releaseGlobal = &ReleaseHttpGlobal;
    hooks.applyProxy = &ApplyHttpProxy;
    hooks.transfersAborted = &AreHttpTransfersAborted;
    SetHttpStreamHooks(hooks);
}
