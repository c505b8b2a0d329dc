#include "app/lyricpanel/NowPlayingDrops.h"

#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/NowPlayingLyrics.h"

void LoadDroppedNowPlayingLyric(std::u16string_view path) { gNowPlayingLyrics.LoadFile(path, nullptr); }

void ReplaceNowPlayingPicturesWithFile(std::u16string_view path) {
    NowPlayingPictures& pictures = GetNowPlayingPictures();
    pictures.Clear();
    pictures.AddPictureFile(path);
}
