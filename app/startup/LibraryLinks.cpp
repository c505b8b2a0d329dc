#include "app/startup/LibraryLinks.h"

#include "app/hub/RadioRefusedReport.h"
#include "app/lyricpanel/NowPlayingDrops.h"
#include "app/startup/ArchiveMemberList.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/graph/GraphPlayer.h"
#include "engine/input/HttpStreamHooks.h"
#include "engine/input/MediaInput.h"
#include "engine/player/NowPlaying.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/cue/CueMediaLink.h"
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

bool IsAudioPath(std::u16string_view path) { return CodecTypeFromExtension(path) != CodecType::None; }

std::unique_ptr<InputStream> OpenArchiveMember(std::u16string_view package, std::u16string_view member) {
    auto input = std::make_unique<MediaInput>();
    if (!input->Open(member, package)) return nullptr;
    return input;
}

// A graph of its own (never attached to the mixer) opened on the whole file.
bool ProbeDurationMs(std::u16string_view file, std::u16string_view package, std::int64_t& durationMs) {
    GraphPlayer probe;
    PlayRequest request;
    request.path = std::u16string(file);
    request.package = std::u16string(package);
    if (!probe.Open(request)) return false;
    durationMs = probe.GetDuration();
    probe.Close();
    return true;
}

void TickToolkit() { Gui::Tick(false); }

bool IsPlayingEntry(const LocalTrack& entry) { return IsNowPlayingEntry(entry); }

// The pickers own no window of ours: they are application-modal, which keeps every player window
// from taking input while one is open.
bool PickFiles(std::uintptr_t, std::u16string_view title, std::span<const FileFilter> filters,
               std::vector<std::u16string>& paths) {
    std::vector<platform::PickerFilter> choices;
    for (const FileFilter& f : filters) choices.push_back({WideToUtf8(f.description), WideToUtf8(f.patterns)});
    std::vector<std::string> chosen;
    paths.clear();
    if (!platform::PickOpenFiles(WideToUtf8(title), choices, chosen)) return false;
    for (const std::string& path : chosen) paths.push_back(Utf8ToWide(path));
    return !paths.empty();
}

bool PickFolder(std::uintptr_t, std::u16string_view title, std::u16string& folder) {
    std::string chosen;
    folder.clear();
    if (!platform::PickFolder(WideToUtf8(title), chosen)) return false;
    folder = Utf8ToWide(chosen);
    return !folder.empty();
}

}  // namespace

void LinkLibraryToMedia() {
    CueMediaLink cue;
    cue.isAudioPath = &IsAudioPath;
    cue.openMember = &OpenArchiveMember;
    cue.probeDurationMs = &ProbeDurationMs;
    SetCueMediaLink(cue);
    FillingLink filling = GetFillingLink();
    filling.listArchiveMembers = &ListArchiveMemberNames;
    filling.uiTick = &TickToolkit;
    filling.isNowPlayingEntry = &IsPlayingEntry;
    filling.pickFiles = &PickFiles;
    filling.pickFolder = &PickFolder;
    filling.loadNowPlayingLyric = &LoadDroppedNowPlayingLyric;
    filling.replaceNowPlayingPictures = &ReplaceNowPlayingPicturesWithFile;
    SetFillingLink(filling);
}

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
    // for them) and its proxy.
    HttpStreamHooks hooks;
    hooks.acquireGlobal = &AcquireHttpGlobal;
    hooks.releaseGlobal = &ReleaseHttpGlobal;
    hooks.applyProxy = &ApplyHttpProxy;
    SetHttpStreamHooks(hooks);
}
