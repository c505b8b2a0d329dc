/*
 * Runs a window drag as a nested message loop inside the call that started it. While Run pumps
 * messages, GuiWindow::HandleMessage offers each one to Take first, which only sets flags; Run
 * itself polls the pointer and calls Step. Step computes from the start rectangle, not the last
 * one, so clamped or snapped rounds do not add up. The window can lose its handle while messages
 * are pumped or the position hook runs, so the handle is read again after both.
 */
#include "gui/windows/MoveSizeLoop.h"

#include <algorithm>

#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/Docking.h"
#include "gui/windows/GuiWindow.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"

MoveSizeLoop::MoveSizeLoop(GuiWindow& window, std::int32_t hitCode) : window_(window), hit_(hitCode) {}

bool MoveSizeLoop::Take(std::uint32_t msg, std::uintptr_t wParam) {
    switch (msg) {
        case platform::WM_MOUSEMOVE:
            // A move without the left button held means the release went unseen.
            if (!(wParam & platform::MK_LBUTTON)) ended_ = true;
            return true;
        case platform::WM_LBUTTONDOWN:
        case platform::WM_RBUTTONDOWN:
        // Swallowed, so that presses during a drag do not reach the window's widgets.
        case platform::WM_RBUTTONUP: return true;
        case platform::WM_LBUTTONUP:
        case platform::WM_CAPTURECHANGED: ended_ = true; return true;
        case platform::WM_KEYDOWN:
            if (wParam == platform::VK_ESCAPE) {
                cancelled_ = true;
                ended_ = true;
            }
            return true;
        default: return false;
    }
}

void MoveSizeLoop::Propose(const Rect& r) {
    const platform::WindowHandle hwnd = window_.Hwnd();
    if (hwnd == platform::kNoWindow) return;
    // SWP_NOSIZE tells the hook that only the place is in question; cx and cy still carry the
    // start size and are applied below.
    WindowPos pos{r.x, r.y, r.w, r.h, hit_ == HTCAPTION ? SWP_NOSIZE : 0u};
    window_.HandleMessage(platform::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<std::intptr_t>(&pos));
    if (window_.Hwnd() == platform::kNoWindow) return;
    platform::SetNativeWindowRect(window_.Hwnd(), pos.x, pos.y, pos.cx, pos.cy);
}

void MoveSizeLoop::Step(std::int32_t cx, std::int32_t cy) {
    const std::int32_t dx = cx - startX_;
    const std::int32_t dy = cy - startY_;
    Rect r = start_;
    if (hit_ == HTCAPTION) {
        r.x += dx;
        r.y += dy;
        Propose(r);
        return;
    }
    const std::int32_t minW = std::max(limits_.minTrackW, 1);
    const std::int32_t minH = std::max(limits_.minTrackH, 1);
    // The maximum is raised to the minimum where needed, because std::clamp requires its bounds in
    // order. No limit becomes 32768.
    const std::int32_t maxW = limits_.maxTrackW > 0 ? std::max(limits_.maxTrackW, minW) : 1 << 15;
    const std::int32_t maxH = limits_.maxTrackH > 0 ? std::max(limits_.maxTrackH, minH) : 1 << 15;
    const bool left = hit_ == HTLEFT || hit_ == HTTOPLEFT || hit_ == HTBOTTOMLEFT;
    const bool right = hit_ == HTRIGHT || hit_ == HTTOPRIGHT || hit_ == HTBOTTOMRIGHT;
    const bool top = hit_ == HTTOP || hit_ == HTTOPLEFT || hit_ == HTTOPRIGHT;
    const bool bottom = hit_ == HTBOTTOM || hit_ == HTBOTTOMLEFT || hit_ == HTBOTTOMRIGHT;
    // The edge opposite the dragged one stays where it was.
    if (left) {
        // Width is clamped first and x derived from it. From x 100 and width 300 with minimum 200,
        // dx 150 asks for 150, gets 200, and x becomes 200: the right edge stays at 400.
        r.w = std::clamp(start_.w - dx, minW, maxW);
        r.x = start_.x + start_.w - r.w;
    }
    if (right) r.w = std::clamp(start_.w + dx, minW, maxW);
    if (top) {
        r.h = std::clamp(start_.h - dy, minH, maxH);
        r.y = start_.y + start_.h - r.h;
    }
    if (bottom) r.h = std::clamp(start_.h + dy, minH, maxH);
    Propose(r);
}

void MoveSizeLoop::Run() {
    if (window_.Hwnd() == platform::kNoWindow) return;
    start_ = {window_.GetX(), window_.GetY(), window_.GetWidth(), window_.GetHeight()};
    // The loop measures from the press that started it; moves that arrived since count too.
    platform::GetCursorPosition(lastX_, lastY_);
    if (platform::IsLeftButtonDown()) Gui::LastPressPoint(startX_, startY_);
    else {
        startX_ = lastX_;
        startY_ = lastY_;
    }
    // A caption drag skips this, since Step reads the limits only when sizing.
    if (hit_ != HTCAPTION)
        window_.HandleMessage(platform::WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&limits_));
    platform::SetMouseCapture(window_.Hwnd());
    // Put back at the end, so an enclosing loop gets its messages again.
    MoveSizeLoop* outer = window_.moveLoop_;
    window_.moveLoop_ = this;
    // True when the pointer moved between press and start; the first round then steps even if the
    // pointer now rests.
    bool first = startX_ != lastX_ || startY_ != lastY_;
    // A button already released (a quick click) ends the loop before it takes any input.
    while (!ended_ && platform::IsLeftButtonDown() && window_.Hwnd() != platform::kNoWindow && Gui::IsRunning()) {
        platform::PumpMessages();
        if (window_.Hwnd() == platform::kNoWindow) break;
        // The loop follows the pointer itself: moves that arrived before it started count too.
        std::int32_t x = lastX_, y = lastY_;
        platform::GetCursorPosition(x, y);
        // Set before the step, so the place where the button was released still gets a last Step.
        if (!platform::IsLeftButtonDown()) ended_ = true;
        if (!cancelled_ && (first || x != lastX_ || y != lastY_)) {
            first = false;
            lastX_ = x;
            lastY_ = y;
            Step(x, y);
        }
        if (ended_) break;
        Gui::Tick(false);
        Gui::WaitForNextRound();
    }
    // Escape stops further steps, and the start rectangle goes through the same hook as the
    // others.
    if (cancelled_) Propose(start_);
    window_.moveLoop_ = outer;
    // Only the window's own capture is released; another window may hold it by now.
    if (window_.Hwnd() != platform::kNoWindow && platform::GetMouseCapture() == window_.Hwnd())
        platform::ReleaseMouseCapture();
}

void GuiWindow::RunMoveSizeLoop(std::int32_t hitCode) {
    MoveSizeLoop loop(*this, hitCode);
    loop.Run();
    // The loop took the button's release.
    leftPressed_ = false;
}

void GuiWindow::StartSystemMove() {
    // Pending work is done before the drag starts. It may close the window, hence the check before
    // the group is computed.
    platform::PumpMessages();
    Gui::Tick(true);
    platform::PumpMessages();
    if (Hwnd() == platform::kNoWindow) return;
    Docking::ComputeGroup(*this);
    moving_ = kMovingWindow;
    RunMoveSizeLoop(HTCAPTION);
    moving_ = 0;
}
