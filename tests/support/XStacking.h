#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The windows on an X desktop as they are stacked, whether the window manager manages them or
// not: the root window's mapped children on the screen, bottom first. A window manager's frame
// stands for the window it manages, with that window's id and place; a window it does not manage
// (an override-redirect one) stands for itself.
struct StackedWindow {
    std::string id;  // decimal, as xdotool gives it
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    bool managed = false;
};

// Empty when the display cannot be read.
std::vector<StackedWindow> ReadStacking(const std::string& display);
