#pragma once

#include <cstdint>

#include "gui/windows/GuiWindow.h"

// The window kind of the player windows and the mini lyric bar: a layered popup with a drawn
// rounded frame in the border colour, a hover glow, an opening zoom, blur behind and magnetic
// docking. Application windows draw their contents in PaintContent and add their shapes' alpha
// in PaintContentAlpha. UI thread only.
class DockingWindow : public GuiWindow {
public:
    DockingWindow();
    ~DockingWindow() override;

    // Keeps the window (with a pixel around it) on its monitor and creates it as a layered
    // popup; the opening zoom starts. False when the native window cannot be made.
    bool Create(bool icon);
    void Destroy() override;

    void Tick(bool force) override;
    void Paint() override;
    // The disabled shade over the contents, keeping the window's shape: a layered window's alpha
    // is its outline, so only the colours move toward the body colour.
    void PaintOverlay() override;
    void WindowLButtonDown() override;
    void OnBoundsChanged() override { Paint(); }
    // With a pixel around it.
    Rect RectKeptOnMonitor() const override { return {x_ - 1, y_ - 1, w_ + 2, h_ + 2}; }
    const BlurRegion* WindowRegion() override;
    ResizeEdge HitTestEdge(std::int32_t x, std::int32_t y) override;

    virtual void PaintContent() {}
    virtual void PaintContentAlpha() {}

    std::uint8_t HoverFade() const { return hoverFade_; }
    bool MouseInside() const { return mouseInside_; }

protected:
    // The rounded frame and body into the buffer (cleared first).
    void PaintFrame(Surface& buffer);

    std::uint8_t hoverFade_ = 0;
    bool mouseInside_ = false;

private:
    BlurRegion region_;
    bool regionValid_ = false;
    std::int32_t regionW_ = 0;
    std::int32_t regionH_ = 0;
    std::uint8_t regionA_ = 0;
};
