#include "library/playlists/LocalListFile.h"

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "library/lists/LocalList.h"
#include "library/stores/DamagedFiles.h"

int FillLocalListFromJson(LocalList& list, const Json::Value& document, bool* complete) {
    const Json::Value& tracks = JsonMember(document, "tracks");
    bool whole = tracks.isArray();
    int first = -1;
    ByteLockGuard guard(list.Lock());
    if (tracks.isArray()) {
        int taken = 0;
        for (const Json::Value& object : tracks) {
            if (taken == kMaxLocalListEntries) {
                whole = false;
                break;
            }
            ++taken;
            LocalTrack track;
            track.FromJson(object);
            if (!list.PushBack(track)) {
                whole = false;
                break;
            }
            if (first < 0) first = list.Size() - 1;
        }
    }
    std::int32_t focus = -1;
    if (JsonGetInt(JsonMember(document, "focus"), focus)) list.MarkFocused(focus);
    if (complete) *complete = whole;
    return first;
}

int ReadLocalListFile(LocalList& list, std::u16string_view path) {
    list.SetPath(path);
    Json::Value document;
    if (!LoadJsonFile(document, path, kMaxLocalListFileBytes)) {
        if (HasFileContent(path)) SetAsideDamagedFile(path);
        return -1;
    }
    bool complete = false;
    const int first = FillLocalListFromJson(list, document, &complete);
    if (!complete) SetAsideDamagedFile(path);
    return first;
}

Json::Value LocalListToJson(const LocalList& list) {
    Json::Value document(Json::objectValue);
    Json::Value& tracks = document["tracks"];
    tracks = Json::Value(Json::arrayValue);
    for (int i = 0; i < list.Size(); ++i) list.GetAtUnlocked(i).ToJson(tracks.append(Json::Value()));
    document["focus"] = Json::Value(list.FirstFocusedIndex());
    return document;
}
