#pragma once

#include "online/lyrics/LyricView.h"

// The lyrics of the playing track, shown by the lyric panel, the mini lyric bar and the player
// windows. Loaded on the player thread and the lyric workers, drawn on the UI thread.
extern LyricView gNowPlayingLyrics;

// The lyric fetched by the lyric download dialog for its preview.
extern LyricView gLyricPreview;
