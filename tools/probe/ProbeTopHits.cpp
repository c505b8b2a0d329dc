#include <iostream>
#include <string>

#include "core/json/JsonDocument.h"
#include "core/services/ServiceState.h"
#include "online/http/HttpLayer.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "online/tophits/TopHits.h"
#include "platform/Clock.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// The kind by its number (0..5) or its path segment ("track", "artist", ...); -1 for neither.
int ParseKind(const std::string& text) {
    for (int kind = 0; kind < kServiceIdKindCount; ++kind) {
        std::string segment;
        AppendKindPathSegment(kind, segment);
        if (text == segment || text == std::to_string(kind)) return kind;
    }
    return -1;
}

// kelvaro-probe top-hits KIND: fetches the top hits of a kind (0..5 or track, artist, album,
// playlist, radio, person) from the service at KELVARO_API_BASE as the navigator does, and prints
// {"kind", "segment", "tracks": [the entries as tracks]}.
int RunTopHits(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: top-hits KIND");
    const int kind = ParseKind(args[0]);
    if (kind < 0) return ProbeFail("not a kind: " + args[0]);
    SetServicesRunning(true);
    AcquireHttpGlobal();
    ResetTopHits();
    if (!StartTopHits(kind)) {
        while (IsTopHitsRunning()) platform::SleepMs(10);
    }
    SetServicesRunning(false);
    JoinTopHits();
    DeleteApiCacheFiles();
    ReleaseHttpGlobal();

    Json::Value out(Json::objectValue);
    out["kind"] = kind;
    std::string segment;
    AppendKindPathSegment(kind, segment);
    out["segment"] = segment;
    Json::Value& tracks = out["tracks"];
    tracks = Json::Value(Json::arrayValue);
    for (const OnlineTrack& track : GetTopHitsList(kind)->Snapshot())
        track.ToJson(tracks.append(Json::Value()));
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("top-hits", "KIND", RunTopHits);

}  // namespace
