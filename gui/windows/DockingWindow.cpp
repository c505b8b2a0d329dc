/*
 * Runs a layered popup that composes its whole picture, alpha included, in a back buffer and
 * presents it at the end of Paint. Create sets openAnimation_ to 255 and Tick walks it down to 0;
 * until then Paint shows the frame without contents, and the hover glow starts only afterwards.
 * WindowRegion builds a shape that widens with the same value and caches it. Depending on
 * currentEdge_, a press goes to the contents, a window move or a resize loop.
 */
#include "gui/windows/DockingWindow.h"

#include "gui/elements/StepToward.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Blur.h"
#include "gui/windows/Docking.h"
#include "gui/windows/OpaqueDesktop.h"
#include "platform/window/NativeWindow.h"

DockingWindow::DockingWindow() {
    flags_ |= kElementDocking;
    blurEnabled_ = true;
    keepOnMonitor_ = true;
    marginLeft_ = marginRight_ = marginTop_ = marginBottom_ = -1;
}

DockingWindow::~DockingWindow() { DockingWindow::Destroy(); }

bool DockingWindow::Create(bool icon) {
    Destroy();
    const Rect was = RectKeptOnMonitor();
    Rect r = was;
    RectKeepOnMonitor(r);
    // Only the offset is taken over, because the tested rectangle is a pixel larger on every side
    // than the window. With x_ = -5, was.x is -6, and a shift to 0 gives x_ = 1.
    x_ += r.x - was.x;
    y_ += r.y - was.y;
    if (!GuiWindow::Create(platform::kNoWindow, icon, kCreatePopup | kCreateLayered)) return false;
    openAnimation_ = 255;
    return true;
}

void DockingWindow::Destroy() {
    region_ = {};
    regionValid_ = false;
    GuiWindow::Destroy();
    hoverFade_ = 0;
}

void DockingWindow::Tick(bool force) {
    if (Hwnd() != platform::kNoWindow) {
        if (openAnimation_ != 0) {
            // The step shrinks with the value: 255 loses 67 and becomes 188, which loses 51 and
            // becomes 137. The added 4 keeps the step above zero, so the opening comes to an end.
            if (StepByteToward(openAnimation_, 0, openAnimation_ / 4 + 4)) {
                // Paint compares only the region's size, so a change of the opening value has to
                // renew the blur here.
                Aero::ApplyBlurBehind(*this);
                force = true;
            }
        } else {
            // Mouse capture counts as inside, so the glow stays while a pressed element is dragged
            // beyond the window.
            mouseInside_ = hovered_ || platform::GetMouseCapture() == Hwnd();
            if (StepByteToward(hoverFade_, mouseInside_ ? 255 : 0, 24)) force = true;
        }
    }
    GuiWindow::Tick(force);
}

const BlurRegion* DockingWindow::WindowRegion() {
    if (regionValid_ && regionW_ == w_ && regionH_ == h_ && regionA_ == openAnimation_) return &region_;
    // At the start the inset is nearly half the width: 255 * 400 / 512 gives 199 on each side. It
    // reaches 0 when the opening ends.
    const std::int32_t inset = static_cast<std::int32_t>(std::int64_t{openAnimation_} * w_ / 512);
    const std::int32_t ellipse = h_ >= 40 ? 3 : 2;
    region_ = MakeRoundRectRegion(inset + 2, 2, w_ - inset - 1, h_ - 1, ellipse, ellipse);
    regionValid_ = true;
    regionW_ = w_;
    regionH_ = h_;
    regionA_ = openAnimation_;
    return &region_;
}

ResizeEdge DockingWindow::HitTestEdge(std::int32_t x, std::int32_t y) { return HitTestEdgeWith(x, y, 7, 4, kEdgeAll); }

void DockingWindow::WindowLButtonDown() {
    if (!IsEnabled()) return;
    const ResizeEdge edge = currentEdge_;
    if (edge == kEdgeNone) {
        if (GuiContainer::LButtonDown()) {
            if (Hwnd() != platform::kNoWindow) platform::SetMouseCapture(Hwnd());
        } else {
            StartSystemMove();
        }
        return;
    }
    if (edge == kEdgeHand) return;
    moving_ = edge;
    Docking::ComputeGroup(*this);
    RunMoveSizeLoop(HitCodeForEdge(edge));
    moving_ = 0;
}

void DockingWindow::PaintOverlay() {
    if (shade_ == 0) return;
    Canvas& buffer = BackBuffer(false);
    if (buffer.IsEmpty()) return;
    const std::uint32_t body = Theme::BodyColor(false);
    const std::uint32_t a = shade_;
    for (std::int32_t y = buffer.ClipTop(); y <= buffer.ClipBottom(); ++y) {
        std::uint32_t* row = buffer.Row(y);
        for (std::int32_t x = buffer.ClipLeft(); x <= buffer.ClipRight(); ++x) {
            const std::uint32_t p = row[x];
            std::uint32_t out = p & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t s = (p >> shift) & 0xFFu;
                const std::uint32_t b = (body >> shift) & 0xFFu;
                // The added 127 rounds to the nearest value. With a = 128, s = 200 and b = 100 the
                // sum is 38327, which gives 150.
                out |= ((b * a + s * (255 - a) + 127) / 255) << shift;
            }
            row[x] = out;
        }
    }
}

void DockingWindow::Paint() {
    dirty_ = false;
    if (Hwnd() == platform::kNoWindow || hidden_ || !platform::IsNativeWindowVisible(Hwnd()) ||
        platform::IsNativeWindowMinimized(Hwnd()))
        return;
    // 1.
    if (!regionValid_ || regionW_ != w_ || regionH_ != h_) Aero::ApplyBlurBehind(*this);
    // 2.
    Canvas& buffer = BackBuffer(true);
    PaintFrame(buffer);
    // 3.
    if (openAnimation_ == 0) {
        GuiContainer::Paint();
        PaintContent();
        buffer.SetClipRect(0, 0, w_, h_);
        // Rewrites the interior's alpha as a vertical ramp between the values at its first and
        // last row. The two alpha passes must follow it, or the ramp would overwrite them.
        buffer.AlphaGradient(7, 3, w_ - 14, h_ - 6, buffer.GetAlpha(7, 3), buffer.GetAlpha(7, h_ - 4), true);
        GuiContainer::PaintAlpha();
        PaintContentAlpha();
        buffer.SetClipRect(0, 0, w_, h_);
        if (hoverFade_ != 0) {
            const std::int32_t half = (w_ - 14) / 2;
            buffer.AddAlphaGradient(7, 3, half, h_ - 6, 0, hoverFade_ / 2, false);
            // The second half takes the remainder, so an odd width leaves no gap: 287 splits into
            // 143 and 144.
            buffer.AddAlphaGradient(7 + half, 3, w_ - 14 - half, h_ - 6, hoverFade_ / 2, 0, false);
        }
    }
    // 4.
    buffer.SetClipRect(0, 0, w_, h_);
    PaintOverlay();
    if (!platform::IsCompositionOn()) FlattenOverBackdrop(buffer, Theme::BodyColor(false));
    buffer.Premultiply();
    PresentLayered(buffer, *this);
    dirty_ = false;
}
