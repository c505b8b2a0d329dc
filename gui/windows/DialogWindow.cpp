/*
 * Runs a popup window together with four shadow windows that are created, raised and destroyed
 * along with it. A new place arrives either as a message through HandleMessage or from the desktop
 * through OnDesktopPlaced, and both ways end in UpdateShadows. Tick refreshes the active state and
 * steps the shadow depth toward its target, repainting when the depth has changed. Create begins
 * with Destroy, so the same object can be opened again.
 */
#include "gui/windows/DialogWindow.h"

#include <algorithm>

#include "gui/elements/StepToward.h"
#include "platform/window/NativeWindow.h"

DialogWindow::DialogWindow() { flags_ |= kElementDialog; }

DialogWindow::~DialogWindow() { DialogWindow::Destroy(); }

bool DialogWindow::Create(platform::WindowHandle parent) {
    Destroy();
    w_ = std::max(w_, minWidth_);
    h_ = std::max(h_, minHeight_);
    // A maximum of zero or less means no limit. A width of 100 with minimum 300 and maximum 250
    // becomes 300 and then 250.
    if (maxWidth_ > 0) w_ = std::min(w_, maxWidth_);
    if (maxHeight_ > 0) h_ = std::min(h_, maxHeight_);
    shadowsOn_ = true;
    if (!GuiWindow::Create(parent, false, kCreatePopup)) {
        Destroy();
        return false;
    }
    for (std::int32_t side = 0; side < 4; ++side) {
        DialogShadowWindow& shadow = shadows_[static_cast<std::size_t>(side)];
        // SetTopmost skips shadows without a native window, so a setting made before this point
        // has not reached them and is handed over here.
        shadow.SetTopmost(topmost_);
        shadow.Create(*this, side);
    }
    return true;
}

// Also runs when no window was made: first thing in Create, on its failure path and from the
// destructor. Resetting the depth to 1 makes the shadow grow anew at each opening.
void DialogWindow::Destroy() {
    GuiWindow::Destroy();
    for (DialogShadowWindow& shadow : shadows_) shadow.Destroy();
    focused_ = nullptr;
    captured_ = nullptr;
    depth_ = 1;
}

void DialogWindow::SetTopmost(bool on) {
    GuiWindow::SetTopmost(on);
    for (DialogShadowWindow& shadow : shadows_)
        if (shadow.Hwnd() != platform::kNoWindow) shadow.SetTopmost(on);
}

void DialogWindow::Raise() {
    GuiWindow::Raise();
    for (DialogShadowWindow& shadow : shadows_)
        if (shadow.Hwnd() != platform::kNoWindow) shadow.Raise();
}

void DialogWindow::UpdateActive() {
    active_ = platform::IsNativeWindowOwnedBy(platform::GetKeyboardFocus(), Hwnd());
}

void DialogWindow::Tick(bool force) {
    GuiWindow::Tick(force);
    UpdateActive();
    if (!shadowsOn_ || Hwnd() == platform::kNoWindow) return;
    // A popup keeps the target of 20 even while active; other dialogs go to 28 when active.
    const std::int32_t target = active_ && !(flags_ & kElementPopup) ? kActiveDepth : kInactiveDepth;
    // A false result ends the tick here, so shadows that have reached their depth are not painted
    // again.
    if (!StepToward(depth_, target, 3)) return;
    for (DialogShadowWindow& shadow : shadows_) {
        shadow.PaintShadow(depth_, depth_ * 6 + 128);
        shadow.Invalidate();
    }
}

std::intptr_t DialogWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == platform::WM_WINDOWPOSCHANGING) {
        // The base class never sees this message. The 1 takes the place of wParam and is read as
        // the repaint flag.
        OnWmWindowPosChanging(1, reinterpret_cast<WindowPos*>(lParam));
        return 0;
    }
    return GuiWindow::HandleMessage(msg, wParam, lParam);
}

std::intptr_t DialogWindow::OnWmWindowPosChanging(std::uintptr_t repaint, WindowPos* pos) {
    if (!pos || pos->cx <= 0 || pos->cy <= 0) return 0;
    bool sized = false;
    if (!(pos->flags & SWP_NOSIZE)) {
        // Compared before w_ and h_ are overwritten, or a change of size could not be noticed.
        sized = pos->cx != w_ || pos->cy != h_;
        w_ = pos->cx;
        h_ = pos->cy;
    }
    if (!(pos->flags & SWP_NOMOVE)) {
        x_ = pos->x;
        y_ = pos->y;
    }
    // Parts the flags exclude are filled from the record. With SWP_NOSIZE and x 50, x_ becomes 50
    // while cx and cy return as w_ and h_.
    pos->x = x_;
    pos->y = y_;
    pos->cx = w_;
    pos->cy = h_;
    UpdateShadows(sized && repaint != 0);
    return 0;
}

void DialogWindow::OnDesktopPlaced(bool sized) {
    if (sized) {
        Layout();
        Paint();
    }
    UpdateShadows(sized);
}

void DialogWindow::UpdateShadows(bool repaint) {
    if (!shadowsOn_) return;
    // The four shadows are placed first, then redrawn if asked, then presented, so a plain move
    // reuses the pixels already drawn.
    for (DialogShadowWindow& shadow : shadows_) shadow.Place();
    if (repaint)
        for (DialogShadowWindow& shadow : shadows_) shadow.PaintShadow(depth_, depth_ * 6 + 128);
    for (DialogShadowWindow& shadow : shadows_) shadow.Paint();
}

void DialogWindow::WindowMouseMove(std::int32_t x, std::int32_t y) {
    if (IsEnabled()) GuiWindow::WindowMouseMove(x, y);
}

void DialogWindow::OnWmLButtonDown() {
    if (rightPressed_) return;
    if (currentEdge_ != kEdgeNone && currentEdge_ != kEdgeHand) {
        leftPressed_ = true;
        // Holds the edge while the loop runs and is cleared once it returns. kEdgeHand counts as
        // no edge and goes on to the base class.
        moving_ = currentEdge_;
        RunMoveSizeLoop(HitCodeForEdge(currentEdge_));
        moving_ = 0;
        return;
    }
    GuiWindow::OnWmLButtonDown();
}

void DialogWindow::WindowLButtonDown() {
    if (!IsEnabled() || (currentEdge_ != kEdgeNone && currentEdge_ != kEdgeHand)) return;
    // A press that no child takes starts a move of the dialog; one that is taken brings capture
    // and keyboard focus to this window.
    if (!GuiContainer::LButtonDown()) {
        StartSystemMove();
        return;
    }
    if (Hwnd() != platform::kNoWindow) {
        platform::SetMouseCapture(Hwnd());
        platform::SetKeyboardFocus(Hwnd());
    }
}

void DialogWindow::PaintOverlay() {
    Canvas& b = BackBuffer(false);
    b.SetColor(0x30FFFFFFu);
    b.DrawRect(0, 0, w_, h_);
    // Comes after the faint white rectangle, so the base overlay lands on top of it.
    GuiWindow::PaintOverlay();
}
