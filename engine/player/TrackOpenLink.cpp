/*
 * Keeps one atomic function pointer for each lyric or picture step of a track opening, so the
 * player can trigger those steps without depending on the modules that do them. SetTrackOpenLink
 * fills the slots, and each TrackOpen function loads its own slot and forwards its argument to
 * what it finds.
 */
#include "engine/player/TrackOpenLink.h"

#include <atomic>

namespace {

// Each slot on its own, so a module installs its half while the player thread may read the other.
std::atomic<void (*)(const LocalTrack*)> gLoadLocalLyric{nullptr};
std::atomic<void (*)(const LocalTrack&)> gQueueLocalLyric{nullptr};
std::atomic<void (*)(const LocalTrack&)> gLoadLocalPictures{nullptr};
std::atomic<void (*)(const OnlineTrack*)> gLoadOnlineLyric{nullptr};
std::atomic<void (*)(const OnlineTrack&)> gFetchOnlinePictures{nullptr};
std::atomic<void (*)(std::int32_t)> gSetLyricDuration{nullptr};

}  // namespace

// A null member is skipped, so a later call can replace a function but not remove it. A link with
// just the two picture members set leaves the four lyric slots alone.
void SetTrackOpenLink(const TrackOpenLink& link) {
    if (link.loadLocalLyric) gLoadLocalLyric.store(link.loadLocalLyric);
    if (link.queueLocalLyric) gQueueLocalLyric.store(link.queueLocalLyric);
    if (link.loadLocalPictures) gLoadLocalPictures.store(link.loadLocalPictures);
    if (link.loadOnlineLyric) gLoadOnlineLyric.store(link.loadOnlineLyric);
    if (link.fetchOnlinePictures) gFetchOnlinePictures.store(link.fetchOnlinePictures);
    if (link.setLyricDuration) gSetLyricDuration.store(link.setLyricDuration);
}

void TrackOpenLoadLocalLyric(const LocalTrack* track) {
    // Loaded once into f, so the pointer tested is the one called even if the slot changes in
    // between. A null track is passed on, as it asks for the lyrics to be emptied.
    if (auto f = gLoadLocalLyric.load()) f(track);
}

void TrackOpenQueueLocalLyric(const LocalTrack& track) {
    if (auto f = gQueueLocalLyric.load()) f(track);
}

void TrackOpenLoadLocalPictures(const LocalTrack& track) {
    if (auto f = gLoadLocalPictures.load()) f(track);
}

void TrackOpenLoadOnlineLyric(const OnlineTrack* track) {
    if (auto f = gLoadOnlineLyric.load()) f(track);
}

void TrackOpenFetchOnlinePictures(const OnlineTrack& track) {
    if (auto f = gFetchOnlinePictures.load()) f(track);
}

void TrackOpenSetLyricDuration(std::int32_t durationMs) {
    if (auto f = gSetLyricDuration.load()) f(durationMs);
}
