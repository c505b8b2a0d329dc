#pragma once

#include <cstdint>

#include "gui/surface/Rect.h"
#include "gui/windows/WindowTypes.h"

class GuiWindow;

// The toolkit's own modal move and size loop, what the desktop's loop is on other systems: the
// window holds the mouse capture while the left button is down; each round pumps the messages,
// proposes the rectangle that follows the pointer to the window's position-changing hook (which
// may change it: docking snap, size limits), moves the window there and ticks. UI thread only.
class MoveSizeLoop {
public:
    MoveSizeLoop(GuiWindow& window, std::int32_t hitCode);
    // Runs until the button is released, the capture is lost, Escape is pressed (the window goes
    // back where it was) or the window or the toolkit goes away.
    void Run();

    // The window's procedure hands the loop the messages it owns while it runs; true when the
    // message was the loop's.
    bool Take(std::uint32_t msg, std::uintptr_t wParam);

private:
    void Step(std::int32_t cursorX, std::int32_t cursorY);
    void Propose(const Rect& r);

    GuiWindow& window_;
    std::int32_t hit_;
    Rect start_;
    std::int32_t startX_ = 0;
    std::int32_t startY_ = 0;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    MinMaxInfo limits_;
    bool ended_ = false;
    bool cancelled_ = false;
};
