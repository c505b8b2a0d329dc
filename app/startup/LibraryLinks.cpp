#include "app/startup/LibraryLinks.h"

#include "app/hub/RadioRefusedReport.h"
#include "engine/input/HttpStreamHooks.h"
#include "library/links/ServiceLink.h"
#include "online/http/HttpLayer.h"
#include "online/http/HttpProxy.h"
#include "online/radio/RadioStation.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"

namespace {

int LibraryApiGet(const std::string& endpoint, Json::Value& answer) {
    const std::string url = ApiUrl(endpoint);
    return url.empty() ? API_NO_ANSWER : ApiGet(url, answer);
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
