#pragma once

#include <cstdint>

#include "gui/windows/GuiWindow.h"

class FramedWindow;

// One of the four small layered windows around a framed window: part 0 the 19-pixel caption bar
// above it (caption buttons, moves the window), 1 the bottom, 2 the left and 3 the right border
// (2 pixels, click-through, a soft dark edge). Without a compositing desktop the borders are not
// shown and the caption bar is drawn opaque. UI thread only.
class FrameBorderWindow : public GuiWindow {
public:
    static constexpr std::int32_t kCaptionHeight = 19;
    static constexpr std::int32_t kBorder = 2;

    FrameBorderWindow();
    ~FrameBorderWindow() override;

    void SetOwner(FramedWindow* owner, std::int32_t part);
    // Places and creates the window, owned by the framed window's native window, then paints.
    bool Create();
    void Destroy() override;
    // The place of the part around the framed window (or its opening-animation rectangle).
    void Place();
    std::int32_t Part() const { return part_; }

    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Paint() override;
    void WindowMouseMove(std::int32_t x, std::int32_t y) override;
    void WindowMouseLeave() override;
    void WindowLButtonDown() override;
    void WindowLButtonUp() override;
    bool WindowDoubleClick() override;
    const BlurRegion* WindowRegion() override;
    ResizeEdge HitTestEdge(std::int32_t x, std::int32_t y) override;

private:
    void PaintCaption(Surface& b);
    void PaintBorder(Surface& b);
    // The borders are shown only where the desktop composes.
    void FollowComposition();

    FramedWindow* owner_ = nullptr;
    std::int32_t part_ = -1;
    BlurRegion region_;
    std::int32_t regionW_ = -1;
    std::int32_t regionH_ = -1;
};
