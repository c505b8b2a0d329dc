#pragma once

#include <cstdint>

#include "gui/windows/GuiWindow.h"

// A window of one colour, for the desktop tests to put under or beside what they look at: a plain
// one, or a layered one at the colour's alpha.
class SolidWindow : public GuiWindow {
public:
    explicit SolidWindow(std::uint32_t argb) : argb_(argb) {}
    void Paint() override;

private:
    std::uint32_t argb_;
};
