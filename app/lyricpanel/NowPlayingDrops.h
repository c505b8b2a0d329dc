#pragma once

#include <string_view>

// A file dropped on the playing entry takes effect at once (the list filling's link slots).

// The lyric file replaces the shown lyrics; the track's duration and lyric offset stay as the
// track's opening set them. Any thread.
void LoadDroppedNowPlayingLyric(std::u16string_view path);
// The picture file replaces the now-playing pictures. Any thread.
void ReplaceNowPlayingPicturesWithFile(std::u16string_view path);
