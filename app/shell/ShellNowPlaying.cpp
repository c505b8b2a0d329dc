/*
 * Turns a snapshot of the playing track into JSON text and sends it to the attached host as one
 * block of bytes. Building the text is kept apart from sending it and depends only on its
 * arguments.
 */
#include "app/shell/ShellNowPlaying.h"

#include <json/json.h>

#include <vector>

#include "app/hub/CopyDataIds.h"
#include "app/msn/MsnNowPlaying.h"
#include "app/shell/ShellHost.h"
#include "app/shell/ShellMessages.h"
#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "engine/player/PlayerCommands.h"

std::string MakeNowPlayingReport(const NowPlaying& now, std::int64_t playerDurationMs) {
    Json::Value report(Json::objectValue);
    report["title"] = WideToUtf8(now.track.track.name);
    report["artist"] = WideToUtf8(now.artistText);
    report["album"] = WideToUtf8(now.track.album.name);
    // The service's length of the track (in ms); a local file or a track the service did not
    // describe has the player's own length once it has opened.
    std::int64_t durationMs = now.track.duration > 0 ? now.track.duration : 0;
    // A service length of 0 with a player length of 215000 reports 215000; if neither is known, 0
    // is reported.
    if (durationMs == 0 && playerDurationMs > 0) durationMs = playerDurationMs;
    // Limited to the 32-bit range, since a longer value would not survive the cast.
    report["duration"] = static_cast<Json::Int>(durationMs > INT32_MAX ? INT32_MAX : durationMs);
    std::string text = JsonToCompactText(report);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void ReportNowPlayingToHost() {
    if (const auto host = ShellHostWindow()) {
        const std::string text = MakeNowPlayingReport(NowPlayingSnapshot(), GetPlayDurationMs());
        if (!text.empty()) {
            std::vector<std::uint8_t> block(text.begin(), text.end());
            // The zero counts in the block's size: 60 bytes of text travel as 61.
            block.push_back(0);
            platform::SendCopyData(*host, COPYDATA_NOW_PLAYING, block, kShellHostSendTimeoutMs);
        }
    }
    // Outside the condition, so it also runs with no host.
    UpdateMsnNowPlaying(false);
}
