#include <json/json.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "online/OnlineLinks.h"
#include "online/http/HttpLayer.h"
#include "online/search/Search.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "tools/probe/ProbeCommand.h"

namespace {

constexpr const char* kUsage = "usage: search KIND TEXT [--pages N]";
constexpr const char* kKindNames[kSearchKindCount] = {"track",    "artist", "album",
                                                      "playlist", "radio",  "person"};

// The kind by its path segment ("album") or its number (0..5); -1 otherwise.
int ParseKind(const std::string& text) {
    for (int k = 0; k < kSearchKindCount; ++k) {
        if (text == kKindNames[k] || text == std::to_string(k)) return k;
    }
    return -1;
}

void WaitForWorker() {
    while (IsSearchRunning()) platform::SleepMs(10);
}

Json::Value ResultToJson(int kind, const OnlineTrack& result) {
    Json::Value out(Json::objectValue);
    if (kind == kIdKindArtist || kind == kIdKindPerson) {
        result.track.ToJson(out);
    } else {
        result.ToJson(out);
    }
    return out;
}

// kelvaro-probe search KIND TEXT [--pages N]: searches the service at KELVARO_API_BASE for the text
// in one kind (track, artist, album, playlist, radio, person, or 0..5) as the navigator does: the
// query set, the first page after its wait, then a further page while there are more, N pages in
// all (1 unless told). Prints {"kind", "query", "requests" (each address sent, in order), "start",
// "state", "more", "results"}; a blank text sends nothing.
int RunSearch(const std::vector<std::string>& args) {
    std::string kindText, text;
    bool haveText = false;
    long pages = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--pages") {
            if (i + 1 >= args.size()) return ProbeFail(kUsage);
            const std::string& value = args[++i];
            char* end = nullptr;
            pages = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || pages < 1 || pages > 1000)
                return ProbeFail("--pages takes 1 to 1000");
        } else if (kindText.empty()) {
            kindText = a;
        } else if (!haveText) {
            text = a;
            haveText = true;
        } else {
            return ProbeFail(kUsage);
        }
    }
    const int kind = ParseKind(kindText);
    if (!haveText || kind < 0) return ProbeFail(kUsage);

    InstallOnlineLinks();
    SetServicesRunning(true);
    AcquireHttpGlobal();
    ResetSearch(kSearchAllKinds);

    Json::Value requests(Json::arrayValue);
    std::string lastUrl = LastRequestUrl();
    std::uint64_t lastTick = LastRequestTick();
    auto noteRequest = [&] {
        const std::string url = LastRequestUrl();
        const std::uint64_t tick = LastRequestTick();
        if (url != lastUrl || tick != lastTick) requests.append(url);
        lastUrl = url;
        lastTick = tick;
    };
    const std::u16string query = Utf8ToWide(text);
    SetSearchQuery(kind, query.c_str());
    WaitForWorker();
    noteRequest();
    long fetched = 1;
    while (fetched < pages && SearchHasMore(kind)) {
        RequestNextSearchPage(kind);
        WaitForWorker();
        noteRequest();
        ++fetched;
    }

    SetServicesRunning(false);
    JoinSearchWorker();
    const SearchKindState state = GetSearchKindState(kind);
    Json::Value out(Json::objectValue);
    out["kind"] = kKindNames[kind];
    JsonSetWString(state.query, out["query"]);
    out["requests"] = requests;
    out["start"] = state.startOffset;
    out["state"] = state.pageState;
    out["more"] = SearchHasMore(kind);
    Json::Value& results = out["results"];
    results = Json::Value(Json::arrayValue);
    for (const OnlineTrack& result : gSearchResults[kind].Snapshot())
        results.append(ResultToJson(kind, result));
    ResetSearch(kSearchAllKinds);
    DeleteApiCacheFiles();
    ReleaseHttpGlobal();
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("search", "KIND TEXT [--pages N]", RunSearch);

}  // namespace
