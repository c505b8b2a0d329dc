#include <json/json.h>

#include <cstdlib>
#include <iostream>

#include "app/startup/LibraryLinks.h"
#include "core/json/JsonDocument.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/Player.h"
#include "engine/player/PlayerCommands.h"
#include "engine/player/SteppedPlayback.h"
#include "library/collections/RadioSlots.h"
#include "online/OnlineLinks.h"
#include "online/http/HttpLayer.h"
#include "online/radio/RadioStation.h"
#include "online/service/ServiceIds.h"
#include "tools/probe/CaptureFile.h"
#include "tools/probe/ProbeCommand.h"

namespace {

constexpr const char* kUsage = "ID [--tracks N] [--out CAPTURE.wav]";

// kelvaro-probe radio ID [--tracks N] [--out CAPTURE.wav]: turns the featured radio (rd...), the
// artist radio (ar...) or the element radio (a "<n>.radio" file of the data folder's LOCAL) on at
// the service of KELVARO_API_BASE, plays N picks (3 unless told) through the real player thread
// heard through the stepped virtual output, writes what was heard to CAPTURE.wav, and prints the
// picks {"id", "name", "failed"} in play order with the failure count and whether the radio
// stopped before N picks had played (it stopped by itself or could not start). Fails when nothing
// could be picked.
int RunRadio(const std::vector<std::string>& args) {
    std::string id, outPath;
    long tracks = 3;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--tracks" || a == "--out") {
            if (i + 1 >= args.size()) return ProbeFail(std::string("usage: radio ") + kUsage);
            const std::string& value = args[++i];
            if (a == "--out") {
                outPath = value;
                continue;
            }
            char* end = nullptr;
            tracks = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || tracks < 1 || tracks > 1000)
                return ProbeFail("--tracks takes 1 to 1000");
        } else if (a.rfind("--", 0) == 0 || !id.empty()) {
            return ProbeFail(std::string("usage: radio ") + kUsage);
        } else {
            id = a;
        }
    }
    ListRef ref;
    ref.data = Utf8ToWide(id);
    const int kind = GetServiceIdKind(ref.data);
    if (kind == kIdKindRadio && IsServiceIdForm(ref.data))
        ref.kind = LIST_KIND_FEATURED_RADIO;
    else if (kind == kIdKindArtist && IsServiceIdForm(ref.data))
        ref.kind = LIST_KIND_ARTIST_RADIO;
    else if (id.size() > 6 && id.substr(id.size() - 6) == ".radio")
        ref.kind = LIST_KIND_ELEMENT_RADIO;
    else
        return ProbeFail("not a radio: " + id);

    CaptureFile out;
    if (!outPath.empty() && !out.Open(outPath)) return ProbeFail("cannot write " + outPath);
    SetupDataFolders();
    InstallOnlineLinks();
    LinkLibraryToServices();
    LinkMediaStreamsToHttpLayer();
    AcquireHttpGlobal();
    Json::Value report(Json::objectValue);
    bool stopped = false;
    {
        SteppedPlayback playback;
        // A stream that falls behind is heard as a device plays it: its wait lasts as long.
        playback.KeepDeviceTimeWhileBuffering(true);
        SetVolume(1.0f);
        PlayListRef(&ref, -1);
        const auto target = static_cast<std::uint64_t>(tracks);
        std::uint64_t flushedAt = 0;
        // Until the pick after the last counted one opens (the counted ones have played by then), or
        // nothing plays any more (the radio stopped by itself, or could not start).
        playback.RunUntil([&] {
            if (playback.BlocksPlayed() >= flushedAt + 25) {
                flushedAt = playback.BlocksPlayed();
                out.Append(playback.TakeCapture());
            }
            if (GetOpenedTrackCount() > target) return true;
            stopped = IsPlayerSettled() && !gPlayer.IsOpen();
            return stopped;
        });
        RequestStop();
        playback.RunUntil([] { return IsPlayerSettled(); });
        out.Append(playback.TakeCapture());
        Json::Value picks(Json::arrayValue);
        if (RadioSlot* radio = GetCurrentRadio()) {
            OnlineTrack track;
            // An entry for which nothing could be picked has no id and is left out.
            for (int i = 0; i < tracks && radio->TrackAt(i, track); ++i) {
                if (track.track.id.empty()) continue;
                Json::Value& pick = picks.append(Json::Value(Json::objectValue));
                pick["id"] = WideToUtf8(track.track.id);
                pick["name"] = WideToUtf8(track.track.name);
                pick["failed"] = track.IsFailed();
            }
            if (auto* station = dynamic_cast<RadioStation*>(radio)) report["failures"] = station->Failures();
        }
        report["radio"] = id;
        report["picks"] = picks;
        report["stopped"] = stopped;
        report["tracks_opened"] = Json::UInt64(GetOpenedTrackCount());
    }
    CloseRadios();
    ReleaseHttpGlobal();
    if (!out.Finish()) return ProbeFail("writing " + outPath + " failed");
    std::cout << JsonToCompactText(report);
    return report["picks"].empty() ? ProbeFail("nothing could be picked from " + id) : 0;
}

ProbeCommandRegistration gRadio("radio", kUsage, RunRadio);

}  // namespace
