#pragma once

#include "app/skins/PicturePanel.h"

class NowPlayingPictures;

// The picture panel's view of the now-playing pictures: the count and each picture are read under
// the pictures' own lock. Not owning; the pictures outlive the window. UI thread.
class NowPlayingPanelPictures final : public PanelPictures {
public:
    explicit NowPlayingPanelPictures(NowPlayingPictures& pictures) : pictures_(pictures) {}

    std::size_t PictureCount() override;
    bool UsePicture(std::size_t index, const std::function<void(const Surface&)>& use) override;

private:
    NowPlayingPictures& pictures_;
};
