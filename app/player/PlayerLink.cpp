/*
 * Implements the default PlayerLink by forwarding commands and queries to the engine's free
 * functions, and the mark queries to the now-playing snapshot. It keeps no state, so one shared
 * object serves every caller.
 */
#include "app/player/PlayerLink.h"

#include "engine/player/NowPlaying.h"
#include "engine/player/PlayerCommands.h"
#include "online/marks/TrackMarks.h"

void PlayerLink::Play() { RequestPlay(); }
void PlayerLink::Pause() { RequestPause(); }
void PlayerLink::Previous() { RequestPrevious(); }
void PlayerLink::Next() { RequestNext(); }
void PlayerLink::Seek(std::uint32_t ms) { RequestSeek(ms); }
// The leading :: is needed here and on the other forwarders that share a name with their target;
// without it the member would call itself without end.
void PlayerLink::VolumeUp() { ::VolumeUp(); }
void PlayerLink::VolumeDown() { ::VolumeDown(); }
void PlayerLink::ToggleFavourite() { ToggleFavouriteCurrentTrack(); }
void PlayerLink::ToggleBan() { ToggleBanCurrentTrack(); }
std::int64_t PlayerLink::PositionMs() { return GetPlayPositionMs(); }
std::int32_t PlayerLink::DurationMs() { return GetPlayDurationMs(); }
bool PlayerLink::IsPlayingOrStarting() { return ::IsPlayingOrStarting(); }
bool PlayerLink::IsStoppedOrStopping() { return ::IsStoppedOrStopping(); }
bool PlayerLink::IsBusyTooLong() { return IsPlayerBusyTooLong(); }
int PlayerLink::BufferingPercent() { return GetBufferingPercent(); }
bool PlayerLink::IsOnlineSource() { return ::IsOnlineSource(); }
bool PlayerLink::IsRadioSource() { return ::IsRadioSource(); }
bool PlayerLink::IsFavourite() { return NowPlayingSnapshot().favourite; }
bool PlayerLink::IsBanned() { return NowPlayingSnapshot().banned; }

// The object is constructed on the first call, so callers need not care about static
// initialisation order.
PlayerLink& EnginePlayerLink() {
    static PlayerLink link;
    return link;
}
