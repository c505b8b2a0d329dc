/*
 * Turns native mouse and key messages into calls on the window's widgets. The OnWm handlers keep
 * the state tied to messages (which button is down, the capture, the last click), then hand over
 * to the Window methods, which walk the children or call GuiContainer. A move tests for a resize
 * edge first and reaches the children only when no edge is hit; the outcome becomes the pointer
 * shape. Left and right presses exclude each other: while one button is held, the other's press is
 * ignored. Keys go to the focused widget alone.
 */
#include <optional>

#include "gui/skin/Cursors.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"

namespace {

// The last left click, one record for all windows: desktop point and time. UI thread only.
struct LastClick {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Empty when no click waits for its second half: at the start and after a matched pair, so a
    // third quick click begins a new pair.
    std::optional<std::uint64_t> timeMs;
    // Written on each left press that OnWmLButtonDown accepts, paired or not; the move and size
    // loop measures its drag from here.
    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
};

LastClick& Last() {
    static LastClick last;
    return last;
}

platform::PointerShape PointerFor(CursorShape shape) {
    switch (shape) {
        case CursorShape::Hand: return platform::PointerShape::Hand;
        case CursorShape::SizeWE: return platform::PointerShape::SizeWE;
        case CursorShape::SizeNS: return platform::PointerShape::SizeNS;
        case CursorShape::SizeNWSE: return platform::PointerShape::SizeNWSE;
        case CursorShape::SizeNESW: return platform::PointerShape::SizeNESW;
        default: return platform::PointerShape::Arrow;
    }
}

}  // namespace

namespace Gui {

// Replacing the whole record forgets the press point as well as the waiting click.
void ResetLastClickForTesting() { Last() = LastClick{}; }

void LastPressPoint(std::int32_t& x, std::int32_t& y) {
    x = Last().pressX;
    y = Last().pressY;
}

}  // namespace Gui

void GuiWindow::OnWmMouseMove(std::uintptr_t, std::intptr_t lParam) {
    Gui::CancelCursorRefresh();
    WindowMouseMove(platform::PointX(lParam), platform::PointY(lParam));
    // The handle is read after the children have run, since a widget's reaction may have closed
    // the window.
    if (Hwnd() != platform::kNoWindow) Gui::SetHoveredWindow(this);
}

void GuiWindow::MoveOverChildren(std::int32_t x, std::int32_t y) {
    // Walks a copy, because a child's handler may change children_ and invalidate the iteration;
    // HasChild then skips those that left meanwhile.
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children) {
        if (!HasChild(child)) continue;
        // Children get coordinates relative to their own corner: x 50 over a child at 30 gives 20,
        // and a pointer left of it gives a negative value. Disabled and hidden children still have
        // their position updated.
        const std::int32_t cx = x - child->GetX();
        const std::int32_t cy = y - child->GetY();
        child->SetMousePosition(cx, cy);
        if (child->IsEnabled() && child->IsVisible() && child->MouseMove(cx, cy)) child->Redraw();
    }
}

void GuiWindow::WindowMouseMove(std::int32_t x, std::int32_t y) {
    if (IsEnabled()) {
        SetMousePosition(x, y);
        // While the left button is held the edge found before the press stays, so a drag across
        // the border does not switch to another edge.
        if (!leftPressed_) currentEdge_ = HitTestEdge(x, y);
        if (currentEdge_ == kEdgeNone || currentEdge_ == kEdgeHand) {
            MoveOverChildren(x, y);
            // The shape is decided once, after every child has seen the move: one child losing
            // its link after another gained one must not take the hand away.
            handCursor_ = ShowsHandCursor();
            currentEdge_ = handCursor_ ? kEdgeHand : kEdgeNone;
        }
        SetEdgeCursor(currentEdge_);
        if (UpdateHover(x, y)) Invalidate();
        return;
    }
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children) {
        // A disabled window passes no moves on; it only takes the hover off children that still
        // show it.
        if (!HasChild(child) || !child->IsHovered()) continue;
        child->SetHovered(false);
        child->Redraw();
    }
    if (handCursor_) SetHandCursor(false);
}

void GuiWindow::WindowMouseLeave() {
    if (GuiContainer::MouseLeave()) Invalidate();
    // During a move or size the pointer can run ahead of the window and leave it, so the edge and
    // its shape are kept until the drag ends.
    if (moving_ == 0) {
        handCursor_ = false;
        SetEdgeCursor(kEdgeNone);
    }
}

void GuiWindow::OnWmMouseLeave() {
    WindowMouseLeave();
    // Clears only its own entry: another window may already have registered as the hovered one.
    if (Gui::HoveredWindow() == this) Gui::SetHoveredWindow(nullptr);
}

void GuiWindow::WindowWheel(std::int32_t notches) { GuiContainer::Wheel(notches); }

// The high word is signed: 240 gives 2 notches, -120 gives -1.
void GuiWindow::OnWmMouseWheel(std::uintptr_t wParam) { WindowWheel(platform::SignedHighWord(wParam) / 120); }

void GuiWindow::WindowLButtonDown() {
    // The capture is taken only when the container reports the press as taken, so that the release
    // arrives even with the pointer outside the window.
    if (IsEnabled() && GuiContainer::LButtonDown() && Hwnd() != platform::kNoWindow) platform::SetMouseCapture(Hwnd());
}

void GuiWindow::WindowLButtonUp() {
    if (IsEnabled()) GuiContainer::LButtonUp();
}

void GuiWindow::WindowRButtonDown() {
    if (IsEnabled() && GuiContainer::RButtonDown() && Hwnd() != platform::kNoWindow) platform::SetMouseCapture(Hwnd());
}

void GuiWindow::WindowRButtonUp() {
    if (IsEnabled()) GuiContainer::RButtonUp();
}

// The first child to take the double click ends the walk. On false, OnWmLButtonDown goes on and
// treats the second press as an ordinary one.
bool GuiWindow::WindowDoubleClick() {
    if (!IsEnabled()) return false;
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children) {
        if (!HasChild(child) || !child->IsEnabled() || !child->IsVisible()) continue;
        if (child->DoubleClick()) {
            if (Hwnd() != platform::kNoWindow) platform::SetMouseCapture(Hwnd());
            return true;
        }
    }
    return GuiContainer::DoubleClick();
}

void GuiWindow::TellFocusedOfPress() {
    if (!focused_) return;
    const Rect rect = focused_->AbsoluteRect();
    focused_->FocusedPressInWindow(MouseX() - rect.x, MouseY() - rect.y);
}

void GuiWindow::OnWmLButtonDown() {
    if (rightPressed_) return;
    leftPressed_ = true;
    if (IsEnabled()) {
        ReleaseOtherFocusHolds();
        // The press reaches only the first child that takes it, so the focused widget hears of
        // it here, wherever it stands among the children.
        TellFocusedOfPress();
    }
    const std::uint64_t now = platform::MessageTimeMs();
    std::int32_t x = 0, y = 0;
    platform::GetCursorPosition(x, y);
    LastClick& last = Last();
    last.pressX = x;
    last.pressY = y;
    // A pair needs the same desktop pixel and the system's time limit. With a limit of 500,
    // presses at 1000 and 1400 match, while one at 1600 replaces the record and waits for its own
    // partner.
    if (last.timeMs && last.x == x && last.y == y && now - *last.timeMs <= platform::DoubleClickTimeMs()) {
        last.timeMs.reset();
        if (IsEnabled() && WindowDoubleClick()) return;
    } else {
        last.x = x;
        last.y = y;
        last.timeMs = now;
    }
    WindowLButtonDown();
}

void GuiWindow::OnWmLButtonUp() {
    // Released before the check, so the capture goes even when leftPressed_ was already cleared,
    // as RunMoveSizeLoop does.
    platform::ReleaseMouseCapture();
    if (!leftPressed_) return;
    leftPressed_ = false;
    WindowLButtonUp();
}

void GuiWindow::OnWmRButtonDown() {
    if (leftPressed_) return;
    rightPressed_ = true;
    if (IsEnabled()) ReleaseOtherFocusHolds();
    WindowRButtonDown();
}

void GuiWindow::OnWmRButtonUp() {
    platform::ReleaseMouseCapture();
    if (!rightPressed_) return;
    rightPressed_ = false;
    WindowRButtonUp();
}

bool GuiWindow::OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) { return focused_ ? focused_->KeyDown(vk, lParam) : false; }

bool GuiWindow::OnWmChar(std::uint32_t ch, std::intptr_t lParam) { return focused_ ? focused_->Char(ch, lParam) : false; }

// Corners are tested before sides, since a corner point often lies on a side too. With corner 6
// and edge 3, the point (4, 1) is the top left corner; if that corner is not allowed, it falls
// through to the top edge.
ResizeEdge GuiWindow::HitTestEdgeWith(std::int32_t x, std::int32_t y, std::int32_t corner, std::int32_t edge,
                                      ResizeEdge allowed) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return kEdgeNone;
    const ResizeEdge mask = resizeEdges_ & allowed;
    const bool cl = x < corner, cr = x >= w_ - corner, ct = y < corner, cb = y >= h_ - corner;
    if (ct && cl && (mask & kEdgeTopLeft)) return kEdgeTopLeft;
    if (ct && cr && (mask & kEdgeTopRight)) return kEdgeTopRight;
    if (cb && cl && (mask & kEdgeBottomLeft)) return kEdgeBottomLeft;
    if (cb && cr && (mask & kEdgeBottomRight)) return kEdgeBottomRight;
    if (y < edge && (mask & kEdgeTop)) return kEdgeTop;
    if (y >= h_ - edge && (mask & kEdgeBottom)) return kEdgeBottom;
    if (x < edge && (mask & kEdgeLeft)) return kEdgeLeft;
    if (x >= w_ - edge && (mask & kEdgeRight)) return kEdgeRight;
    // Off the edges the answer follows the last known hand state, which WindowMouseMove then
    // decides anew from the children.
    return handCursor_ ? kEdgeHand : kEdgeNone;
}

ResizeEdge GuiWindow::HitTestEdge(std::int32_t x, std::int32_t y) { return HitTestEdgeWith(x, y, 6, 3, kEdgeAll); }

void GuiWindow::SetEdgeCursor(ResizeEdge edge) {
    // Recorded even without a native window; only the pointer shape needs the handle.
    currentEdge_ = edge;
    if (Hwnd() != platform::kNoWindow) platform::SetWindowPointer(Hwnd(), PointerFor(CursorShapeForEdge(edge)));
}

void GuiWindow::SetHandCursor(bool on) {
    handCursor_ = on;
    SetEdgeCursor(on ? kEdgeHand : kEdgeNone);
}
