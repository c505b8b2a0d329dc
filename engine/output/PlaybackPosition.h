#pragma once

#include <cstdint>

// The play position the windows show: the time of the output block under the play cursor,
// overridden while a play, pause, stop or seek is being carried out (and held at the last value
// whenever the playing block holds no audio). The override is set and cleared by the player
// thread; the queries may be made from any thread and never block.

void SetPositionOverride(double seconds);
void ClearPositionOverride();
// With the override set, or no output open, the last position; otherwise
// the output's play time, which becomes the last position when it is above 0.
double GetPlaybackTimeSeconds();
// GetPlaybackTimeSeconds in milliseconds, truncated.
std::int64_t GetPlaybackTimeMs();
