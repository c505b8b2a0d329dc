/*
 * Creates two independent global lyric views, so filling one leaves the other untouched.
 */
#include "online/lyrics/NowPlayingLyrics.h"

LyricView gNowPlayingLyrics;
LyricView gLyricPreview;
