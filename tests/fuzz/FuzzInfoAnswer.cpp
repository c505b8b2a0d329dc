// Bytes as a service answer, read the way the information pages and the top hits read theirs: as an
// artist's, an album's and a track's page. Every list stays within the cap, holds only ids of the
// service's form and numbers its positions from 1; a track's page has no lists.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/json/JsonGetters.h"
#include "online/info/InfoAnswer.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "online/tracks/AnswerTracks.h"

namespace {

void CheckTracks(const std::vector<OnlineTrack>& tracks, bool numbered) {
    if (tracks.size() > kMaxAnswerTracks) __builtin_trap();
    for (const OnlineTrack& track : tracks) {
        if (!IsServiceIdForm(track.track.id)) __builtin_trap();
        if (numbered && (track.trackIndex == 0 || track.trackTotal == 0)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value answer;
    ParseApiAnswer(std::vector<std::uint8_t>(data, data + size), answer);
    for (const int kind : {kIdKindArtist, kIdKindAlbum, kIdKindTrack}) {
        InfoPage page;
        const bool read = ReadInfoAnswer(answer, kind, page);
        if (read != answer.isObject()) __builtin_trap();
        for (std::size_t i = 0; i < page.lists.size(); ++i) {
            CheckTracks(page.lists[i], true);
            if (!page.lists[i].empty() && (kind == kIdKindTrack || (kind == kIdKindAlbum && i > 0)))
                __builtin_trap();
        }
    }
    if (answer.isObject()) CheckTracks(ReadAnswerTracks(JsonMember(answer, "result"), false), false);
    return 0;
}
