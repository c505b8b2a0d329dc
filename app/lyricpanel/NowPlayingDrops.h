#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file dropped on the playing entry takes effect at once (the list filling's link slots).

// The lyric file replaces the shown lyrics; the track's duration and lyric offset stay as the
// track's opening set them. Any thread.
void LoadDroppedNowPlayingLyric(std::u16string_view path);
// The picture file replaces the now-playing pictures. Any thread.
void ReplaceNowPlayingPicturesWithFile(std::u16string_view path);

// Files dropped on the lyric panel or the mini lyric bar: while a local file plays and the playing
// local list's current entry is that file, the first ".lrc" becomes its lyric, else the first
// picture its album picture (AttachDroppedFileToTrack). False when nothing could take the drop.
// UI thread.
bool AttachDropToPlayingEntry(const std::vector<std::string>& paths);
