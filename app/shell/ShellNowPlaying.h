#pragma once

#include <string>

#include "engine/player/NowPlaying.h"

// The report of a new track to the host. UI thread.

// The report's text: a compact UTF-8 JSON object {"title", "artist", "album", "duration" (ms)},
// without a line end.
std::string MakeNowPlayingReport(const NowPlaying& now, std::int64_t playerDurationMs);

// When a host is attached, sends it the report of what plays now as COPYDATA_NOW_PLAYING (the
// text and its terminating zero); then, host or not, brings the messenger's line up to date.
void ReportNowPlayingToHost();
