/*
 * Turns one answered page into records in a result list. Each element is read into a fresh record,
 * kept only when its id passes the form and kind tests, and counted only when the list took it.
 * The count returned therefore never exceeds what was added.
 */
#include "online/search/SearchPage.h"

#include <algorithm>

#include "core/json/JsonGetters.h"
#include "online/service/ServiceIds.h"

namespace {

// The result as its kind's record; false when it is no object or its id is not one of the kind's.
bool ReadResult(int kind, const Json::Value& element, OnlineTrack& out) {
    if (!element.isObject()) return false;
    if (kind == kIdKindArtist || kind == kIdKindPerson) {
        out.track.FromJson(element);
    } else {
        out.FromJson(element);
    }
    return IsServiceIdForm(out.track.id) && GetServiceIdKind(out.track.id) == kind;
}

}  // namespace

std::int32_t ParseSearchPage(int kind, const Json::Value& answer, SearchResultList& list) {
    if (!IsSearchKind(kind) || !answer.isObject()) return 0;
    std::int32_t appended = 0;
    const Json::Value& results = JsonMember(answer, "result");
    if (results.isArray()) {
        for (const Json::Value& element : results) {
            // The cap counts results appended, not elements seen, so refused elements do not use
            // up the page.
            if (appended >= kSearchPageSize) break;
            OnlineTrack result;
            if (!ReadResult(kind, element, result)) continue;
            if (list.Add(result, false) >= 0) ++appended;
        }
    }
    std::int32_t total = appended;
    // With 25 appended, a total of 400 gives 25, 10 gives 10 and -3 gives 0.
    if (JsonGetInt(JsonMember(answer, "total"), total)) total = std::clamp(total, 0, appended);
    return total;
}
