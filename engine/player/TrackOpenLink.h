#pragma once

#include <cstdint>

class LocalTrack;
class OnlineTrack;

// What the player asks of the lyric and picture modules (they lie above the engine) when a track
// opens. Filled in by the service start with plain functions, one module per pair; until then, and
// for a slot left empty, the call does nothing. Called on the player thread; set on the UI thread
// before the player thread starts or while no track opens.
struct TrackOpenLink {
    // The lyrics of a local track, found and loaded (null: no track, the now-playing lyrics are
    // emptied).
    void (*loadLocalLyric)(const LocalTrack* track) = nullptr;
    // Once a local track opened: its lyrics fetched when none were found (only a file that plays
    // is asked for).
    void (*queueLocalLyric)(const LocalTrack& track) = nullptr;
    // The now-playing pictures of a local track.
    void (*loadLocalPictures)(const LocalTrack& track) = nullptr;
    // The lyrics of a service track from the service (null: emptied).
    void (*loadOnlineLyric)(const OnlineTrack* track) = nullptr;
    // The now-playing pictures of a service track, fetched by identifier.
    void (*fetchOnlinePictures)(const OnlineTrack& track) = nullptr;
    // The opened service track's duration in milliseconds, for the lyric display's last line.
    void (*setLyricDuration)(std::int32_t durationMs) = nullptr;
};

// Replaces the slots that `link` sets; the others stay as they are, so the lyric and the picture
// modules install their halves independently.
void SetTrackOpenLink(const TrackOpenLink& link);

void TrackOpenLoadLocalLyric(const LocalTrack* track);
void TrackOpenQueueLocalLyric(const LocalTrack& track);
void TrackOpenLoadLocalPictures(const LocalTrack& track);
void TrackOpenLoadOnlineLyric(const OnlineTrack* track);
void TrackOpenFetchOnlinePictures(const OnlineTrack& track);
void TrackOpenSetLyricDuration(std::int32_t durationMs);
