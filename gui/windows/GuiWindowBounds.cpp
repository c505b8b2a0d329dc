/*
 * Keeps the window's stored rectangle and its native window in step, in both directions. The
 * setters store through GuiElement, then ClampAndMove limits the size and offers the result to the
 * position-changing hook, whose answer is what the native window gets. Rectangles reported by the
 * desktop are instead taken over as they come, without clamping.
 */
#include "gui/windows/Docking.h"
#include "gui/windows/GuiWindow.h"
#include "platform/window/NativeWindow.h"

void GuiWindow::ClampAndMove() {
    // A maximum of 0 or less means no limit. The minimum is applied last, so it wins over a
    // smaller maximum.
    if (maxWidth_ > 0 && w_ > maxWidth_) w_ = maxWidth_;
    if (w_ < minWidth_) w_ = minWidth_;
    if (maxHeight_ > 0 && h_ > maxHeight_) h_ = maxHeight_;
    if (h_ < minHeight_) h_ = minHeight_;
    if (hwnd_ == platform::kNoWindow) return;
    // The move goes through the position-changing hook, as every move of the window does.
    WindowPos pos{x_, y_, w_, h_, 0};
    HandleMessage(platform::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<std::intptr_t>(&pos));
    // The hook rewrites pos, and the virtual calls it makes may destroy the window, hence the
    // second handle check.
    if (hwnd_ != platform::kNoWindow) platform::SetNativeWindowRect(hwnd_, pos.x, pos.y, pos.cx, pos.cy);
}

void GuiWindow::PlaceDocked(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
    if (hwnd_ != platform::kNoWindow) platform::SetNativeWindowRect(hwnd_, x_, y_, w_, h_);
    OnBoundsChanged();
}

void GuiWindow::SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    GuiElement::SetBounds(x, y, w, h);
    ClampAndMove();
}

void GuiWindow::Move(std::int32_t x, std::int32_t y) {
    GuiElement::Move(x, y);
    ClampAndMove();
}

void GuiWindow::SetX(std::int32_t x) {
    GuiElement::SetX(x);
    ClampAndMove();
}

void GuiWindow::SetY(std::int32_t y) {
    GuiElement::SetY(y);
    ClampAndMove();
}

void GuiWindow::SetSize(std::int32_t w, std::int32_t h) {
    GuiElement::SetSize(w, h);
    ClampAndMove();
}

void GuiWindow::SetWidth(std::int32_t w) {
    GuiElement::SetSize(w, h_);
    ClampAndMove();
}

void GuiWindow::SetHeight(std::int32_t h) {
    GuiElement::SetSize(w_, h);
    ClampAndMove();
}

void GuiWindow::OnWmGetMinMaxInfo(MinMaxInfo& info) {
    info.minTrackW = minWidth_;
    info.minTrackH = minHeight_;
    if (maxWidth_ > 0) info.maxTrackW = info.maxSizeW = maxWidth_;
    if (maxHeight_ > 0) info.maxTrackH = info.maxSizeH = maxHeight_;
}

std::intptr_t GuiWindow::OnWmWindowPosChanging(std::uintptr_t, WindowPos* pos) {
    if (!pos || pos->cx <= 0 || pos->cy <= 0) return 0;
    if (dockingEnabled_) Docking::SnapAndDrag(*this, *pos);
    // Compared before w_ and h_ are overwritten, or no change would ever show.
    const bool sized = !(pos->flags & SWP_NOSIZE) && (pos->cx != w_ || pos->cy != h_);
    if (!(pos->flags & SWP_NOSIZE)) {
        w_ = pos->cx;
        h_ = pos->cy;
    }
    if (!(pos->flags & SWP_NOMOVE)) {
        x_ = pos->x;
        y_ = pos->y;
    }
    // Writing back fills in whatever the flags excluded, so the caller reads a complete rectangle.
    pos->x = x_;
    pos->y = y_;
    pos->cx = w_;
    pos->cy = h_;
    OnBoundsChanged();
    if (sized) Layout();
    return 0;
}

void GuiWindow::FollowDesktopPlacement(bool refused) {
    platform::ScreenRect r;
    if (hwnd_ == platform::kNoWindow || !platform::GetNativeWindowRect(hwnd_, r)) return;
    // Docking needs the old rectangle, so it is copied before the fields change.
    const Rect was = GetRect();
    const bool moved = r.x != x_ || r.y != y_;
    const bool sized = r.w != w_ || r.h != h_;
    if (!moved && !sized) return;
    x_ = r.x;
    y_ = r.y;
    w_ = r.w;
    h_ = r.h;
    // Dragging the left edge from x 100, width 300 to x 80, width 320 both moves and sizes, so
    // docked windows don't follow.
    if (moved && !sized) Docking::FollowDesktopMove(*this, was, refused);
    OnDesktopPlaced(sized);
}

void GuiWindow::OnDesktopPlaced(bool sized) {
    if (sized) Layout();
    OnBoundsChanged();
}

void GuiWindow::OnWmMove(std::intptr_t lParam) {
    x_ = platform::PointX(lParam);
    y_ = platform::PointY(lParam);
    OnMoved();
}

void GuiWindow::OnWmSize(std::intptr_t lParam) {
    // Width is in the low 16 bits, height in the next 16: 0x01E00280 gives 640 by 480.
    w_ = static_cast<std::int32_t>(lParam & 0xFFFF);
    h_ = static_cast<std::int32_t>((lParam >> 16) & 0xFFFF);
    Layout();
}
