#include "app/startup/LibraryLinks.h"

#include "library/links/ServiceLink.h"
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
}
