/*
 * Keeps a popup and its four frame windows acting as one: creation, raising, topmost state and
 * bounds changes are applied to the body and the frames together. Tick first shrinks
 * openAnimation_, which makes the frames grow, then fades out the overlay that covers the
 * contents. The caption frame records hover and press in this object, and OnCaptionClick turns a
 * completed click into one of the virtual handlers.
 */
#include "gui/windows/FramedWindow.h"

#include "gui/elements/StepToward.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Docking.h"
#include "platform/window/NativeWindow.h"

FramedWindow::FramedWindow() {
    flags_ |= kElementDocking;
    marginLeft_ = 1;
    marginTop_ = 18;
    marginRight_ = 1;
    marginBottom_ = 1;
    for (std::int32_t part = 0; part < 4; ++part) frames_[static_cast<std::size_t>(part)].SetOwner(this, part);
}

FramedWindow::~FramedWindow() { FramedWindow::Destroy(); }

bool FramedWindow::Create(platform::WindowHandle parent) {
    Destroy();
    const Rect was = RectKeptOnMonitor();
    Rect r = was;
    RectKeepOnMonitor(r);
    // Only the shift is applied, since the tested rectangle starts 17 pixels higher. With y_ = 5
    // it starts at -12; moved to 0, it gives y_ = 17.
    x_ += r.x - was.x;
    y_ += r.y - was.y;
    if (!GuiWindow::Create(parent, false, kCreatePopup)) {
        Destroy();
        return false;
    }
    // Set before the frames are created, because their Place reads it and has to start from the
    // small opening rectangle. The frames also need this window's handle as their owner.
    openAnimation_ = 255;
    for (FrameBorderWindow& frame : frames_) {
        frame.SetTopmost(topmost_);
        frame.Create();
    }
    Docking::Register(this);
    return true;
}

void FramedWindow::Destroy() {
    // The frames go first: the desktop destroys owned windows along with their owner.
    for (FrameBorderWindow& frame : frames_) frame.Destroy();
    GuiWindow::Destroy();
}

// The order of the tests is the order from left to right, and no more than four buttons are kept.
// The pin's glyph follows topmost_ at the time of the call.
void FramedWindow::SetCaptionButtons(std::int32_t flags) {
    captionFlags_ = flags;
    buttonCount_ = 0;
    const auto add = [&](std::int32_t code) {
        if (buttonCount_ < 4) buttonCodes_[static_cast<std::size_t>(buttonCount_++)] = code;
    };
    if (flags & kCaptionButton0) add(kCodeButton0);
    if (flags & kCaptionButton1) add(kCodeButton1);
    if (flags & kCaptionExtra) add(kCodeExtra);
    if (flags & kCaptionPin) add(topmost_ ? kCodePinned : kCodeUnpinned);
    if (flags & kCaptionClose) add(kCodeClose);
}

void FramedWindow::Tick(bool force) {
    if (Hwnd() != platform::kNoWindow) {
        if (openAnimation_ != 0) {
            // 1. The frame zooms out from the centre; the contents wait under the overlay.
            fadeOverlay_ = 255;
            // The step is a quarter of the value plus 8, so 255 becomes 184 and the last steps
            // cannot stall.
            if (StepByteToward(openAnimation_, 0, openAnimation_ / 4 + 8)) {
                OnBoundsChanged();
                if (openAnimation_ == 0) {
                    GuiWindow::Paint();
                    // Its first present puts the window on the desktop, on top of the frame
                    // windows shown since the opening began: they come back above it.
                    for (FrameBorderWindow& frame : frames_) frame.Raise();
                }
            }
        } else {
            // 2.
            if (StepByteToward(fadeOverlay_, 0, fadeOverlay_ / 4 + 8)) force = true;
            const bool hover = hovered_ || frames_[0].IsHovered();
            bool captionChanged = StepByteToward(captionHover_, hover ? 255 : 0, 24);
            // The |= runs the step for every button even after one has changed; a short-circuiting
            // || would leave later buttons behind. Buttons rest at 192 and rise to 255 under the
            // mouse.
            for (std::int32_t i = 0; i < buttonCount_; ++i)
                captionChanged |= StepByteToward(buttonAlpha_[static_cast<std::size_t>(i)], i == hoveredButton_ ? 255 : 192, 16);
            if (captionChanged) frames_[0].Paint();
        }
    }
    // 3.
    GuiWindow::Tick(force);
}

std::intptr_t FramedWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == platform::WM_LBUTTONDOWN) Docking::ComputeGroup(*this);
    return GuiWindow::HandleMessage(msg, wParam, lParam);
}

void FramedWindow::SetTopmost(bool on) {
    for (FrameBorderWindow& frame : frames_) frame.SetTopmost(on);
    GuiWindow::SetTopmost(on);
}

void FramedWindow::Raise() {
    GuiWindow::Raise();
    // The frames follow the body, so they end up above it.
    for (FrameBorderWindow& frame : frames_) frame.Raise();
}

void FramedWindow::WindowLButtonDown() {
    const ResizeEdge edge = currentEdge_;
    if (edge == kEdgeNone || edge == kEdgeHand) {
        GuiWindow::WindowLButtonDown();
        return;
    }
    moving_ = edge;
    Docking::ComputeGroup(*this);
    RunMoveSizeLoop(HitCodeForEdge(edge));
    moving_ = 0;
}

void FramedWindow::PaintOverlay() {
    Canvas& b = BackBuffer(false);
    if (fadeOverlay_ != 0) {
        b.SetColor((Theme::BodyColor(false) & 0x00FFFFFFu) | (std::uint32_t{fadeOverlay_} << 24));
        b.FillRect(0, 0, w_, h_);
    }
    b.SetColor(0x40000000u);
    b.DrawHLine(1, w_ - 2, 0);
    b.SetColor(0x30FFFFFFu);
    // Starting at y = -1 puts the top side outside the buffer, so only the left, right and bottom
    // lines show.
    b.DrawRect(0, -1, w_, h_ + 1);
    GuiWindow::PaintOverlay();
}

void FramedWindow::OnBoundsChanged() {
    for (FrameBorderWindow& frame : frames_) {
        frame.Place();
        frame.Paint();
    }
    GuiWindow::Paint();
}

ResizeEdge FramedWindow::HitTestEdge(std::int32_t x, std::int32_t y) {
    // The top edges are absent because the caption bar lies above the body and tests them itself.
    return HitTestEdgeWith(x, y, 6, 3, kEdgeBottomLeft | kEdgeBottomRight | kEdgeBottom | kEdgeLeft | kEdgeRight);
}

void FramedWindow::OnCaptionClick() {
    if (pressedButton_ < 0) return;
    const std::int32_t pressed = pressedButton_;
    // Cleared before the handler runs, so a further release without a new press does nothing.
    pressedButton_ = -1;
    frames_[0].Paint();
    // The release must be over the pressed button. The count is checked as well, because
    // SetCaptionButtons may have shortened the list since the press.
    if (pressed != hoveredButton_ || pressed >= buttonCount_) return;
    std::int32_t& code = buttonCodes_[static_cast<std::size_t>(pressed)];
    switch (code) {
        case kCodeButton0: OnCaptionButton0(); break;
        case kCodeButton1: OnCaptionButton1(); break;
        case kCodeClose: OnCloseButton(); break;
        case kCodeExtra: OnExtraButton(); break;
        case kCodePinned:
            // The code is switched in place and the bar repainted before the handler is called, so
            // the handler finds the new state.
            code = kCodeUnpinned;
            SetTopmost(false);
            frames_[0].Paint();
            OnTopmostToggled(false);
            break;
        case kCodeUnpinned:
            code = kCodePinned;
            SetTopmost(true);
            frames_[0].Paint();
            OnTopmostToggled(true);
            break;
        default: break;
    }
}
