#include <iostream>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "library/lists/PlayableList.h"
#include "online/http/HttpLayer.h"
#include "online/info/InfoFetch.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// The names of the six lists of a page, by the kind of its id.
constexpr const char* kArtistLists[kInfoListCount] = {"featured", "single",     "ep",
                                                      "album",    "appears_on", "others"};

// kelvaro-probe info ID: fetches the information page of a track, artist or album from the service
// at KELVARO_API_BASE as the information window does, and prints {"id", "kind", "header" (the
// object read as a track), "intro" (as shown: 暂无简介 when empty), "lists" {name: [tracks]}}: an
// artist's six lists, an album's "tracks", none for a track. Fails for an id not of the service's
// form.
int RunInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: info ID");
    const std::u16string id = Utf8ToWide(args[0]);
    if (!IsServiceIdForm(id)) return ProbeFail("not an id of the service: " + args[0]);
    SetServicesRunning(true);
    AcquireHttpGlobal();
    if (!StartInfoFetch(id)) {
        while (IsInfoFetchRunning()) platform::SleepMs(10);
    }
    OnlineTrack header;
    std::u16string intro;
    std::array<PlayableList<OnlineTrack>, kInfoListCount> lists;
    std::array<ItemList<OnlineTrack>*, kInfoListCount> places{};
    for (int i = 0; i < kInfoListCount; ++i)
        places[static_cast<std::size_t>(i)] = &lists[static_cast<std::size_t>(i)];
    CopyInfo(&header, &intro, places);
    SetServicesRunning(false);
    JoinInfoFetch();
    DeleteApiCacheFiles();
    ReleaseHttpGlobal();

    const int kind = GetServiceIdKind(id);
    Json::Value out(Json::objectValue);
    out["id"] = args[0];
    out["kind"] = kind;
    header.ToJson(out["header"]);
    JsonSetWString(intro, out["intro"]);
    Json::Value& named = out["lists"];
    named = Json::Value(Json::objectValue);
    const int count = kind == kIdKindArtist ? kInfoListCount : (kind == kIdKindAlbum ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        Json::Value& tracks = named[kind == kIdKindArtist ? kArtistLists[i] : "tracks"];
        tracks = Json::Value(Json::arrayValue);
        for (const OnlineTrack& track : lists[static_cast<std::size_t>(i)].Snapshot())
            track.ToJson(tracks.append(Json::Value()));
    }
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("info", "ID", RunInfo);

}  // namespace
