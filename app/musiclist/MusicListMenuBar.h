#pragma once

#include "gui/menus/MenuBar.h"

class MusicListWindow;

// The music list window's toolbar: an item that becomes the open item gives the window the
// keyboard focus and asks it, through its message loop, for that item's drop-down. UI thread only.
class MusicListMenuBar : public MenuBar {
public:
    void SetWindow(MusicListWindow* window) { window_ = window; }
    void ItemActivated(std::int32_t index) override;

private:
    MusicListWindow* window_ = nullptr;
};
