/*
 * Builds and removes the surroundings of a library test: a data folder, a recording playback link
 * and JSON-based list file functions. The library reaches playback and list files through tables
 * of functions, which SetUp fills with the fakes here and TearDown replaces with empty ones.
 * Playback requests end up as text in gPlaybackCalls, while a test sets lastPlayed there to steer
 * the answer of isLastPlayedList.
 */
#include "tests/library/LibraryFixture.h"

#include <fstream>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/collections/Collections.h"
#include "library/collections/RadioSlots.h"
#include "library/links/PlaybackLink.h"
#include "library/stores/TrackNameCache.h"

PlaybackCalls gPlaybackCalls;
int FakeListFiles::writes = 0;

namespace {

void Record(const std::string& call) { gPlaybackCalls.calls.push_back(call); }

PlaybackLink FakePlayback() {
    PlaybackLink link;
    link.playLocalListAt = [](int index) { Record("play_local " + std::to_string(index)); };
    link.playAlbumAt = [](int index) { Record("play_album " + std::to_string(index)); };
    link.playPlaylistAt = [](int index) { Record("play_playlist " + std::to_string(index)); };
    link.playListRef = [](const ListRef& ref, int index) {
        Record("play_ref " + std::to_string(ref.kind) + " " + WideToUtf8(ref.data) + " " + std::to_string(index));
    };
    link.requestPlay = [] { Record("play"); };
    link.requestStop = [] { Record("stop"); };
    link.isLastPlayedList = [](const ListRef& ref) { return ref.SameItem(gPlaybackCalls.lastPlayed); };
    return link;
}

// Sets the path before loading, so a failed read still leaves the list knowing its file. On
// failure the list is not marked loaded; FakeLoad decides about that.
bool FakeRead(OnlineList& list, std::u16string_view path) {
    list.ClearLoaded();
    list.SetCachePath(path);
    Json::Value document;
    if (!LoadJsonFile(document, path)) return false;
    {
        ByteLockGuard guard(list.Lock());
        JsonGetWString(JsonMember(document, "name"), list.info.name);
        for (const Json::Value& object : JsonMember(document, "tracks")) {
            OnlineTrack track;
            track.FromJson(object);
            list.PushBack(track);
        }
    }
    // The list now equals its file, so filling it must not count as a change.
    list.SetModified(false);
    list.MarkLoaded();
    std::int32_t focus = -1;
    // Needs the tracks in place, since an index out of range clears the focus.
    if (JsonGetInt(JsonMember(document, "focus"), focus)) list.SetFocusIndex(focus);
    return true;
}

bool FakeWrite(OnlineList& list, std::u16string_view path) {
    // Counted before saving, so a write that fails counts too.
    ++FakeListFiles::writes;
    Json::Value document(Json::objectValue);
    Json::Value& tracks = document["tracks"];
    tracks = Json::Value(Json::arrayValue);
    for (const OnlineTrack& track : list.Snapshot()) track.ToJson(tracks.append(Json::Value()));
    JsonSetWString(list.GetId(), document["id"]);
    document["focus"] = list.GetFocusIndex();
    return SaveJsonFile(document, path);
}

// An empty id is marked loaded but gives false. A missing file gives true and a loaded empty list
// for a built-in id, false and no mark for others.
bool FakeLoad(OnlineList& list) {
    const std::u16string id = list.GetId();
    if (id.empty()) {
        list.MarkLoaded();
        return false;
    }
    // The suffix has nine characters. Asking for more than nine requires a name before it and
    // keeps the subtraction from wrapping around on short ids.
    const bool builtIn = id.size() > 9 && id.substr(id.size() - 9) == u".playlist";
    std::u16string folder;
    if (!(builtIn ? GetLocalFolder(folder) : GetCacheFolder(folder))) return false;
    if (FakeRead(list, folder + id)) return true;
    if (builtIn) list.MarkLoaded();
    return builtIn;
}

}  // namespace

void FakeListFiles::Install() {
    OnlineListFiles files;
    files.load = &FakeLoad;
    files.readCacheFile = &FakeRead;
    files.writeCacheFile = &FakeWrite;
    SetOnlineListFiles(files);
    writes = 0;
}

void LibraryTest::SetUp() {
    ClearLibrary();
    gTrackNameCache.ResetForTesting();
    DataFolderPlaces places;
    places.appDataFolder = Utf8ToWide(temp_.path());
    ASSERT_TRUE(SetupDataFolders(places));
    std::u16string root;
    ASSERT_TRUE(GetDataRoot(root));
    root_ = WideToUtf8(root);
    gPlaybackCalls = PlaybackCalls();
    SetPlaybackLink(FakePlayback());
    FakeListFiles::Install();
}

void LibraryTest::TearDown() {
    // The library is emptied first, while the links and the data folder still exist.
    ClearLibrary();
    gTrackNameCache.ResetForTesting();
    gTrackNameCache.SetThreadForTesting({}, {});
    SetRadioSlots(nullptr, nullptr);
    SetOnlineListFiles(OnlineListFiles{});
    SetPlaybackLink(PlaybackLink{});
    SetServicesRunning(false);
    ClearDataFolders();
}

std::u16string LibraryTest::LocalPathW(const std::string& name) const { return Utf8ToWide(LocalPath(name)); }

void LibraryTest::WriteLocal(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Binary mode keeps the bytes unchanged.
    std::ofstream(LocalPath(name), std::ios::binary) << bytes;
}

ListRef LibraryTest::Ref(std::uint8_t kind, const std::u16string& data, const std::u16string& name, std::uint8_t sub) {
    ListRef ref;
    ref.kind = kind;
    ref.sub = sub;
    ref.data = data;
    ref.name = name;
    return ref;
}
