#include "app/startup/LibraryLinks.h"

#include "app/lyricpanel/NowPlayingDrops.h"
#include "app/startup/ArchiveMemberList.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/decoders/CodecType.h"
#include "engine/graph/GraphPlayer.h"
#include "engine/input/MediaInput.h"
#include "engine/input/WindowedMemberStream.h"
#include "engine/player/NowPlaying.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/cue/CueMediaLink.h"
#include "library/filling/FillingLink.h"

// The media half of the library's links stands apart from the service half, so that tools and
// fuzzers that fill lists link it without the windows the service half reports to.
namespace {

// The library reads members for their tags, sheets and pictures: through a window of fixed
// memory, not extracted whole as a played member is.
std::unique_ptr<InputStream> OpenArchiveMember(std::u16string_view package, std::u16string_view member) {
    if (package.empty() || IsMemoryFile(member)) {
        auto input = std::make_unique<MediaInput>();
        if (!input->Open(member, package)) return nullptr;
        return input;
    }
    auto input = std::make_unique<WindowedMemberStream>();
    if (!input->Open(package, member)) {
        LogLine("cannot open %s in %s: %s", WideToUtf8(member).c_str(), WideToUtf8(package).c_str(),
                input->OpenError().c_str());
        return nullptr;
    }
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

}  // namespace

void LinkLibraryToMedia() {
    CueMediaLink cue;
    cue.isAudioPath = &IsPlayableExtension;
    cue.openMember = &OpenArchiveMember;
    cue.probeDurationMs = &ProbeDurationMs;
    SetCueMediaLink(cue);
    FillingLink filling = GetFillingLink();
    filling.listArchiveMembers = &ListArchiveMemberNames;
    filling.uiTick = &TickToolkit;
    filling.isNowPlayingEntry = &IsPlayingEntry;
    filling.loadNowPlayingLyric = &LoadDroppedNowPlayingLyric;
    filling.replaceNowPlayingPictures = &ReplaceNowPlayingPicturesWithFile;
    SetFillingLink(filling);
}
