#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "core/json/JsonDocument.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "engine/input/MediaInput.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "engine/player/SteppedPlayback.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"
#include "platform/Clock.h"
#include "tools/probe/ProbeCommand.h"
#include "tools/probe/CaptureFile.h"

namespace {

// The longest a list with a stream address plays.
constexpr std::uint64_t kStreamGuardMs = 120000;

constexpr const char* kUsage = "FILE|LIST.locallist... [--order N] [--volume V] [--seek-at MS:TO_MS] [--out CAPTURE.wav]";

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// kelvaro-probe play FILE... [--order N] [--volume V] [--seek-at MS:TO_MS] [--out CAPTURE.wav]: a FILE
// ending in ".locallist" gives that list's entries (with their CUE ranges) instead of itself;
// runs the real player thread over a local list of the files, heard through the virtual output
// stepped block by block (the same output on every run; while a stream waits for its download,
// at the pace of a device), and writes what it played, 48 kHz 16-bit stereo, to CAPTURE.wav as
// it goes. With --seek-at, once the position reaches MS the player is
// asked to seek to TO_MS. Ends at the end of the list; in the orders that never end (shuffle,
// repeat all, repeat one) once as many tracks have played as the list has entries. Prints the
// blocks played, the tracks opened and the entries that failed as JSON.
int RunPlay(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string outPath;
    double order = 0, volume = 1.0;
    std::int64_t seekAt = -1, seekTo = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--order" || a == "--volume" || a == "--seek-at" || a == "--out") {
            if (i + 1 >= args.size()) return ProbeFail(std::string("usage: play ") + kUsage);
            const std::string& value = args[++i];
            if (a == "--out") {
                outPath = value;
            } else if (a == "--order") {
                if (!ParseNumber(value, order) || order < 0 || order > 3) return ProbeFail("--order takes 0 to 3");
            } else if (a == "--volume") {
                if (!ParseNumber(value, volume) || volume < 0 || volume > 1) return ProbeFail("--volume takes 0 to 1");
            } else {
                const auto colon = value.find(':');
                double at = 0, to = 0;
                if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), at) ||
                    !ParseNumber(value.substr(colon + 1), to) || at < 0 || to < 0) {
                    return ProbeFail("--seek-at takes MS:TO_MS");
                }
                seekAt = static_cast<std::int64_t>(at);
                seekTo = static_cast<std::int64_t>(to);
            }
        } else if (a.rfind("--", 0) == 0) {
            return ProbeFail("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return ProbeFail(std::string("usage: play ") + kUsage);

    auto list = std::make_shared<LocalList>();
    // What each entry came from, for the report: the file, or the list file and the entry's file.
    std::vector<std::string> sources;
    for (const std::string& file : files) {
        // A ".locallist" file plays its entries, CUE ranges included.
        if (HasExtension(Utf8ToWide(file), u"locallist")) {
            Json::Value document;
            if (!LoadJsonFile(document, Utf8ToWide(file))) return ProbeFail("cannot read the list " + file);
            const int before = list->Size();
            FillLocalListFromJson(*list, document, nullptr);
            for (int i = before; i < list->Size(); ++i) sources.push_back(file + ":" + WideToUtf8(list->GetAt(i).fileName));
            continue;
        }
        LocalTrack entry;
        entry.fileName = Utf8ToWide(file);
        entry.MakePathAbsolute();
        list->Add(entry, false);
        sources.push_back(file);
    }
    // Nothing to play would never reach the end of the list.
    if (list->Size() == 0) {
        return ProbeFail(files.size() == 1 ? "the list " + files[0] + " has no entries" : "the lists have no entries");
    }
    CaptureFile out;
    if (!outPath.empty() && !out.Open(outPath)) return ProbeFail("cannot write " + outPath);
    SetPlayingLocalList(list);
    SetPlayOrder(static_cast<int>(order));
    bool finished = false;
    // A server decides how long a stream takes: a list with one ends at the guard, whatever
    // trickles in meanwhile.
    const bool streamGuard = std::any_of(files.begin(), files.end(), [](const std::string& f) {
        return MediaInput::IsStreamAddress(Utf8ToWide(f));
    });
    const std::uint64_t startMs = platform::NowMs();
    bool guardRanOut = false;
    {
        SteppedPlayback playback;
        // A stream that falls behind is heard as a device plays it: its wait lasts as long.
        playback.KeepDeviceTimeWhileBuffering(true);
        SetVolume(static_cast<float>(volume));
        PlayLocalListAt(0);
        const std::uint64_t limit = static_cast<std::uint64_t>(list->Size());
        bool seekDone = seekAt < 0;
        // Block by block: every 25 blocks (one second) what was heard goes to the file.
        std::uint64_t flushedAt = 0;
        auto flush = [&] { out.Append(playback.TakeCapture()); };
        finished = playback.RunUntil([&] {
            if (streamGuard && platform::NowMs() - startMs > kStreamGuardMs) {
                guardRanOut = true;
                return true;
            }
            if (!seekDone && GetPlayPositionMs() >= seekAt) {
                seekDone = true;
                RequestSeek(static_cast<std::uint32_t>(seekTo));
            }
            if (playback.BlocksPlayed() >= flushedAt + 25) {
                flushedAt = playback.BlocksPlayed();
                flush();
            }
            if (playback.ListEnded() && IsPlayerSettled()) return true;
            // The orders that never end: stop as the next track after the last counted one opens
            // (the counted ones have played out by then).
            return GetOpenedTrackCount() > limit;
        });
        flush();
        Json::Value report(Json::objectValue);
        report["blocks"] = Json::UInt64(playback.BlocksPlayed());
        report["tracks_opened"] = Json::UInt64(GetOpenedTrackCount());
        Json::Value failed(Json::arrayValue);
        for (int i = 0; i < list->Size(); ++i) {
            if (list->GetAt(i).IsFailed()) failed.append(sources[static_cast<std::size_t>(i)]);
        }
        report["failed"] = failed;
        if (guardRanOut) finished = false;
        report["ended"] = finished;
        std::cout << Json::FastWriter().write(report);
        // A track still opening or buffering from a server that stalls or drips gives up now, so
        // that the stop below does not wait for the server.
        if (!finished) AbortMediaReads(true);
    }
    AbortMediaReads(false);
    SetPlayingLocalList(nullptr);
    if (!out.Finish()) return ProbeFail("writing " + outPath + " failed");
    if (guardRanOut) return ProbeFail("playback did not end within its guard of " + std::to_string(kStreamGuardMs / 1000) + " s");
    return finished ? 0 : ProbeFail("playback did not end");
}

ProbeCommandRegistration gPlay("play", kUsage, RunPlay);

}  // namespace
