/*
 * Turns a JSON array into the tracks worth keeping, in order, and on request fills in missing
 * positions and totals.
 */
#include "online/tracks/AnswerTracks.h"

#include <algorithm>
#include <limits>

#include "online/service/ServiceIds.h"

namespace {

// Clamps instead of wrapping: 40000 gives 32767, not a negative number.
std::int16_t SaturatedShort(std::size_t n) {
    return static_cast<std::int16_t>(std::min<std::size_t>(n, std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

std::vector<OnlineTrack> ReadAnswerTracks(const Json::Value& array, bool numberPositions) {
    std::vector<OnlineTrack> tracks;
    if (!array.isArray()) return tracks;
    const std::size_t count = array.size();
    // The limit counts kept tracks, so skipped elements do not use it up.
    for (std::size_t i = 0; i < count && tracks.size() < kMaxAnswerTracks; ++i) {
        const Json::Value& element = array[static_cast<Json::ArrayIndex>(i)];
        if (!element.isObject()) continue;
        OnlineTrack track;
        track.FromJson(element);
        if (!IsServiceIdForm(track.track.id)) continue;
        if (numberPositions) {
            // The position counts skipped elements too: if the first is left out, the second still
            // gets 2.
            if (track.trackIndex == 0) track.trackIndex = SaturatedShort(i + 1);
            if (track.trackTotal == 0) track.trackTotal = SaturatedShort(count);
        }
        tracks.push_back(std::move(track));
    }
    return tracks;
}
