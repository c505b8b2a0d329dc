/*
 * Lends the now-playing pictures to the picture panel; the lock stays held while the callback
 * runs, so the callback should be brief and must not keep the surface reference after it returns.
 */
#include "app/player/NowPlayingPanelPictures.h"

#include "online/images/NowPlayingPictures.h"

std::size_t NowPlayingPanelPictures::PictureCount() {
    ByteLockGuard guard(pictures_.Lock());
    return static_cast<std::size_t>(pictures_.Count());
}

bool NowPlayingPanelPictures::UsePicture(std::size_t index, const std::function<void(const Surface&)>& use) {
    ByteLockGuard guard(pictures_.Lock());
    if (index >= static_cast<std::size_t>(NowPlayingPictures::kMaxPictures)) return false;
    const Surface* picture = pictures_.Picture(static_cast<int>(index));
    if (!picture) return false;
    use(*picture);
    return true;
}
