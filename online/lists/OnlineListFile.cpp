/*
 * Converts online lists to and from their JSON document and moves that document to and from disk.
 * Reading parses the file, collects the descriptive fields in locals and then replaces the list's
 * content under its lock; the loaded flag is set last, after success. Writing builds the document
 * under the lock and saves it once the lock is released.
 */
#include "online/lists/OnlineListFile.h"

#include <algorithm>
#include <limits>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/stores/DamagedFiles.h"

namespace {

// A count of 40000 gives 32767, where a plain cast would turn negative.
std::int16_t SaturatedShort(std::size_t n) {
    return static_cast<std::int16_t>(std::min<std::size_t>(n, std::numeric_limits<std::int16_t>::max()));
}

bool IsInCacheFolder(std::u16string_view path) {
    std::u16string cache;
    return GetCacheFolder(cache) && path.size() > cache.size() && path.substr(0, cache.size()) == cache;
}

}  // namespace

bool FillOnlineListFromJson(OnlineList& list, const Json::Value& document, bool* complete) {
    if (complete) *complete = true;
    // A refused document leaves the list untouched and `complete` true, so callers must look at
    // the result as well.
    if (!document.isObject()) return false;
    IdName info;
    info.FromJson(document);
    IdName owner;
    owner.FromJson(JsonMember(document, "owner"));
    std::vector<IdName> artists;
    const Json::Value& artistArray = JsonMember(document, "artist");
    if (artistArray.isArray()) {
        for (const Json::Value& member : artistArray) {
            // The cap counts the artists kept: duplicates and members that are no objects use up
            // no place.
            if (artists.size() == kMaxOnlineListArtists) break;
            IdName artist;
            artist.FromJson(member);
            const bool known = std::any_of(artists.begin(), artists.end(),
                                           [&](const IdName& a) { return a.SameId(artist); });
            if (member.isObject() && !known) artists.push_back(artist);
        }
    }
    std::vector<std::u16string> labels;
    const Json::Value& labelArray = JsonMember(document, "label");
    if (labelArray.isArray()) {
        for (const Json::Value& member : labelArray) {
            if (labels.size() == kMaxOnlineListLabels) break;
            std::u16string label;
            if (JsonGetWString(member, label) &&
                std::find(labels.begin(), labels.end(), label) == labels.end()) {
                labels.push_back(std::move(label));
            }
        }
    }
    const Json::Value& trackArray = JsonMember(document, "tracks");
    const std::size_t trackCount = trackArray.isArray() ? trackArray.size() : 0;
    const std::size_t taken = std::min<std::size_t>(trackCount, kMaxOnlineListTracks);
    // With 25000 tracks in the document, 20000 are taken and `complete` becomes false.
    if (complete) *complete = taken == trackCount;
    std::int32_t focus = -1;
    JsonGetInt(JsonMember(document, "focus"), focus);

    list.Clear();
    ByteLockGuard guard(list.Lock());
    // A list opened by its id keeps it: the file is named by that id, whatever the answer in it says.
    if (!list.info.id.empty()) info.id = list.info.id;
    list.info = info;
    list.owner = owner;
    list.artists = std::move(artists);
    list.labels = std::move(labels);
    for (std::size_t i = 0; i < taken; ++i) {
        OnlineTrack track;
        track.FromJson(trackArray[static_cast<Json::ArrayIndex>(i)]);
        if (track.trackIndex == 0) track.trackIndex = SaturatedShort(i + 1);
        // Uses the document's full count, not the number taken, so a list cut at the cap still
        // shows its real total.
        if (track.trackTotal == 0) track.trackTotal = SaturatedShort(trackCount);
        list.PushBack(track);
    }
    // Comes after the tracks are in, since the index refers to them.
    list.MarkFocused(focus);
    return true;
}

Json::Value OnlineListToJson(const OnlineList& list) {
    Json::Value document(Json::objectValue);
    ByteLockGuard guard(list.Lock());
    list.info.ToJson(document);
    list.owner.ToJson(document["owner"]);
    Json::Value& artists = document["artist"];
    // Made an array first, so a list without artists is written as [] and not as null.
    artists = Json::Value(Json::arrayValue);
    for (const IdName& artist : list.artists) artist.ToJson(artists.append(Json::Value()));
    Json::Value& labels = document["label"];
    labels = Json::Value(Json::arrayValue);
    for (const std::u16string& label : list.labels) JsonSetWString(label, labels.append(Json::Value()));
    Json::Value& tracks = document["tracks"];
    tracks = Json::Value(Json::arrayValue);
    for (int i = 0; i < list.Size(); ++i) list.GetAtUnlocked(i).ToJson(tracks.append(Json::Value()));
    document["focus"] = list.FirstFocusedIndex();
    return document;
}

bool ReadOnlineListFile(OnlineList& list, std::u16string_view path) {
    list.ClearLoaded();
    list.SetCachePath(path);
    Json::Value document;
    bool complete = true;
    const bool read = LoadJsonFile(document, path) && FillOnlineListFromJson(list, document, &complete);
    // A missing file is not damage, hence the content test. A list cut at the cap is set aside
    // too, though it still loads with the tracks taken.
    if ((!read && HasFileContent(path)) || !complete) {
        if (!IsInCacheFolder(path)) SetAsideDamagedFile(path);
    }
    if (!read) return false;
    list.SetModified(false);
    list.MarkLoaded();
    return true;
}

bool WriteOnlineListFile(OnlineList& list, std::u16string_view path) {
    if (path.empty()) return false;
    // OnlineListToJson takes the list's lock itself and has released it by the time the file is
    // written, so slow disk work blocks no reader of the list.
    return SaveJsonFile(OnlineListToJson(list), path);
}
