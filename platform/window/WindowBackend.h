#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/NativeWindow.h"

// What stands behind NativeWindow.h: the desktop's windows or the fake ones of the tests. The
// front (NativeWindow.cpp) owns the handles and their message windows and checks every handle
// before a backend sees it; a backend keeps its own object per handle. UI thread only.
namespace platform {

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Makes the backend's window for a handle the front has just made; false when it cannot.
    virtual bool Create(WindowHandle window, const NativeWindowParams& params) = 0;
    virtual void Destroy(WindowHandle window) = 0;

    virtual void Show(WindowHandle window, bool visible) = 0;
    virtual bool IsVisible(WindowHandle window) = 0;
    virtual void SetMinimized(WindowHandle window, bool minimized) = 0;
    virtual bool IsMinimized(WindowHandle window) = 0;
    // Shown by the program, not minimised, and still off the screen: the desktop took it away
    // on its own ("show desktop", another workspace).
    virtual bool IsHiddenByDesktop(WindowHandle) { return false; }
    virtual void Raise(WindowHandle window) = 0;
    // Sizes are at least 1 here.
    virtual void SetRect(WindowHandle window, const ScreenRect& rect) = 0;
    virtual ScreenRect GetRect(WindowHandle window) = 0;
    virtual void SetTopmost(WindowHandle window, bool topmost) = 0;
    // Nothing where no window manager sizes windows (the fake desktop keeps them in the front's
    // record of the window's parameters).
    virtual void SetSizeLimits(WindowHandle window, const NativeSizeLimits& limits) {
        (void)window;
        (void)limits;
    }
    // Nothing where windows have no title (the fake desktop).
    virtual void SetTitle(WindowHandle window, const std::string& title) {
        (void)window;
        (void)title;
    }
    virtual std::uint64_t SystemId(WindowHandle window) = 0;

    // Layered: the whole w x h picture, the window already placed at its rectangle by the front.
    virtual void PresentLayered(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride,
                                std::int32_t w, std::int32_t h) = 0;
    // Plain: the part, already cut to the window and the buffer; pixels point at the buffer's
    // top-left pixel.
    virtual void PresentPart(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride,
                             const ScreenRect& part) = 0;

    virtual void SetCapture(WindowHandle window) = 0;  // kNoWindow releases
    virtual void SetFocus(WindowHandle window) = 0;
    // Activation the user asked for through another process: where the desktop weighs an
    // application's own request against the user's input, this one comes as a taskbar's does.
    virtual void ActivateForUser(WindowHandle window) { SetFocus(window); }
    virtual WindowHandle Focus() = 0;
    virtual void SetPointer(WindowHandle window, PointerShape shape) = 0;
    virtual std::uint32_t DoubleClickTimeMs() = 0;
    // The time of the mouse button message being handled on this thread, in its source's
    // milliseconds; the clock's now when it has none.
    virtual std::uint64_t MessageTimeMs() = 0;
    virtual bool LeftButtonDown() = 0;
    // The window a mouse message at the desktop point goes to (the capture window while there is
    // one; kNoWindow over no window of the program) and the MK_ flags of the buttons and keys held.
    // The front sends it a move there next (a backend that tracks hover takes it as hovered).
    virtual WindowHandle PointerTarget(std::int32_t x, std::int32_t y, std::uint32_t& keys) = 0;

    virtual bool QueryComposition() = 0;
    // Whether the desktop blurs what lies behind the windows that ask (asked with composition on).
    virtual bool QueryBlurOffered() = 0;
    virtual void SetBlur(WindowHandle window, bool enable, const std::vector<ScreenRect>& region) = 0;
};

// The backends (QtWindowBackend.cpp, FakeWindowBackend.cpp); made on first use, never freed.
WindowBackend& QtWindows();
WindowBackend& FakeWindows();

// For the backends: delivers a message to the window's procedure now (same thread), returning its
// answer; 0 when the window is gone.
std::intptr_t DeliverToWindow(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// For the backends: the window's desktop rectangle is now `rect` (what GetRect answers from now
// on); WM_WINDOWPOSCHANGED, then WM_MOVE and WM_SIZE, go out for whatever differs from what the
// window was last told. byDesktop: the desktop placed it there by itself; refused: that was the
// desktop's answer to a request of the program (it kept the window elsewhere than asked).
void ReportWindowRect(WindowHandle window, const ScreenRect& rect, bool byDesktop, bool refused = false);
// The front's record of the window's creation parameters; null for an unknown handle.
const NativeWindowParams* WindowParams(WindowHandle window);
// The capture window the front keeps.
WindowHandle CaptureWindow();
// The backend tells the front that the capture ended on the desktop's side.
void CaptureLost();
// The fake backend's switch lives with the front.
bool FakeWindowsOn();
// The fake backend's composition or blur changed (or was set for the first time): the front
// remembers the answers and, on a change, sends WM_DWMCOMPOSITIONCHANGED to every window.
void NotifyFakeCompositionChanged(bool composition, bool blur);
// Empties the fake desktop: input queue, focus, hover, drag; composition and blur on.
void ResetFakeDesktop();

}  // namespace platform
