/*
 * Keeps the program's record of its native windows and puts one interface over two backends, the
 * Qt one and a fake one for tests. Calls look the handle up in shared state first, so an unknown
 * or destroyed handle is mostly ignored or answered with a default, and then go to whichever
 * backend is switched on. In the other direction, rectangle changes, lost capture and composition
 * changes pass through here and reach window procedures as messages. Those procedures run
 * synchronously and may destroy windows, so the code looks a handle up again after sending and
 * loops over copies of the window list.
 */
#include "platform/window/NativeWindow.h"

#include <algorithm>
#include <map>

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyboardState.h"
#include "platform/window/NativeWindowTesting.h"
#include "platform/window/WindowBackend.h"

namespace platform {
namespace {

// What is remembered about one window besides what the backend holds. It lives from just before
// the backend creates the window until just after the backend destroys it.
struct Entry {
    NativeWindowParams params;
    bool told = false;  // WM_MOVE / WM_SIZE sent at least once
    // The rectangle the procedure was last told, not necessarily where the window is now;
    // ReportWindowRect compares against it to decide which messages to send.
    ScreenRect reported;
    PointerShape pointer = PointerShape::Arrow;
    // Set before WM_DESTROY goes out, so that a handler which destroys the same window again
    // returns at once instead of recursing.
    bool destroying = false;
};

// The front's state; UI thread only.
struct Front {
    // A std::map keeps its elements in place, so a pointer from Find survives the creation or
    // removal of other windows, but not of its own.
    std::map<WindowHandle, Entry> windows;
    std::vector<WindowHandle> order;  // creation order
    WindowHandle capture = kNoWindow;
    // The window that last received WM_MOUSEMOVE (until its WM_MOUSELEAVE) and the point.
    WindowHandle pointerWindow = kNoWindow;
    std::intptr_t pointerPoint = 0;
    bool fake = false;
    bool compositionKnown = false;
    bool composition = false;
    bool blur = false;  // meaningful while compositionKnown
    std::uint64_t lastPollMs = 0;
};

Front& State() {
    static Front front;
    return front;
}

// Chosen anew on each call, so a change of the fake flag takes effect with the very next
// operation.
WindowBackend& Backend() { return State().fake ? FakeWindows() : QtWindows(); }

// Null for an unknown handle. The pointer dies with the window, so look the handle up again after
// anything that can run a window procedure.
Entry* Find(WindowHandle window) {
    auto it = State().windows.find(window);
    return it == State().windows.end() ? nullptr : &it->second;
}

constexpr std::uint64_t kCompositionPollMs = 2000;

}  // namespace

bool FakeWindowsOn() { return State().fake; }

// The pointer shows the live parameters, including later changes of the topmost flag and size
// limits, and is valid until the window is destroyed.
const NativeWindowParams* WindowParams(WindowHandle window) {
    const Entry* e = Find(window);
    return e ? &e->params : nullptr;
}

WindowHandle CaptureWindow() { return State().capture; }

// Sends a message to the window's procedure and returns its answer, or 0 when the window is not
// registered. The hover record is updated before the procedure runs, so a handler that calls back
// in here meets the new state.
std::intptr_t DeliverToWindow(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!Find(window)) return 0;
    Front& s = State();
    switch (message) {
        case WM_MOUSEMOVE:
            s.pointerWindow = window;
            s.pointerPoint = lParam;
            break;
        case WM_MOUSELEAVE:
            if (s.pointerWindow == window) s.pointerWindow = kNoWindow;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A press always finds the window told that the pointer is at its point. Desktops do
            // not always say so: on X11 the end of the grab of the click before reports the
            // pointer leaving although it rests where it was, and a press can arrive without a
            // move after windows or their contents moved under a still pointer.
            if (s.pointerWindow != window || s.pointerPoint != lParam) {
                // The extra move describes the moment before the press, so the button now going
                // down is taken out: a left press with the right button already held is preceded
                // by a move carrying only the right button.
                const std::uintptr_t held =
                    wParam & ~std::uintptr_t{message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON};
                // Recorded by hand because the move below goes straight through SendMessage and
                // not through this function.
                s.pointerWindow = window;
                s.pointerPoint = lParam;
                SendMessage(window, WM_MOUSEMOVE, held, lParam);
                // The handler of the move may have destroyed the window, and then the press has no
                // receiver.
                if (!Find(window)) return 0;
            }
            break;
        default:
            break;
    }
    return SendMessage(window, message, wParam, lParam);
}

// Compares the rectangle with the last one reported and sends only what differs:
// WM_WINDOWPOSCHANGED first, then WM_MOVE, then WM_SIZE. Going from 300x200 to 300x250 at the same
// place sends no WM_MOVE, and WM_SIZE carries 300 in the low 16 bits and 250 in the next 16.
void ReportWindowRect(WindowHandle window, const ScreenRect& rect, bool byDesktop, bool refused) {
    Entry* e = Find(window);
    if (!e) return;
    const bool moved = !e->told || e->reported.x != rect.x || e->reported.y != rect.y;
    const bool sized = !e->told || e->reported.w != rect.w || e->reported.h != rect.h;
    e->told = true;
    // Stored before any message goes out, so a handler that causes the same rectangle to be
    // reported again triggers nothing further.
    e->reported = rect;
    if (!moved && !sized) return;
    // A refusal counts only together with a placement by the desktop; for the program's own moves
    // the value is 0.
    const std::uintptr_t placed = byDesktop ? kPlacedByDesktop | (refused ? kRefusedByDesktop : 0) : 0;
    DeliverToWindow(window, WM_WINDOWPOSCHANGED, placed, 0);
    if (moved && Find(window)) DeliverToWindow(window, WM_MOVE, 0, PackPoint(rect.x, rect.y));
    if (sized && Find(window))
        DeliverToWindow(window, WM_SIZE, 0,
                        static_cast<std::intptr_t>((static_cast<std::uint32_t>(rect.w) & 0xFFFF) |
                                                   ((static_cast<std::uint32_t>(rect.h) & 0xFFFF) << 16)));
}

void CaptureLost() {
    const WindowHandle had = State().capture;
    if (had == kNoWindow) return;
    // Cleared before the message, so the handler already sees no capture, and a second call for
    // the same loss sends nothing.
    State().capture = kNoWindow;
    DeliverToWindow(had, WM_CAPTURECHANGED, 0, 0);
}

WindowHandle CreateNativeWindow(const NativeWindowParams& params, WindowProc proc) {
    NativeWindowParams p = params;
    p.w = std::max(p.w, 1);
    p.h = std::max(p.h, 1);
    // An owner that is not registered is dropped, so the window is created as unowned rather than
    // tied to a dead handle.
    if (p.owner != kNoWindow && !Find(p.owner)) p.owner = kNoWindow;
    const WindowHandle window = CreateMessageWindow(std::move(proc));
    Entry entry;
    entry.params = p;
    entry.reported = {p.x, p.y, p.w, p.h};
    entry.told = true;  // the creator knows where it put the window
    // Registered before the backend starts, so that the handle is already known to whatever looks
    // it up during Create; a failure takes the registration back.
    State().windows[window] = entry;
    State().order.push_back(window);
    if (!Backend().Create(window, p)) {
        State().windows.erase(window);
        State().order.pop_back();
        DestroyMessageWindow(window);
        return kNoWindow;
    }
    return window;
}

// Tears down from the top: the window hears WM_DESTROY while it and the windows it owns still
// exist, then the owned ones go recursively, then its own backend window, its entry and last its
// message window.
void DestroyNativeWindow(WindowHandle window) {
    Entry* entry = Find(window);
    if (!entry || entry->destroying) return;
    entry->destroying = true;
    DeliverToWindow(window, WM_DESTROY, 0, 0);
    // Cleared directly and not through CaptureLost, so no WM_CAPTURECHANGED follows WM_DESTROY.
    // Doing it after that message also covers a capture taken by its handler.
    if (State().capture == window) State().capture = kNoWindow;
    if (State().pointerWindow == window) State().pointerWindow = kNoWindow;
    // Owned windows go first, as on the desktop.
    for (WindowHandle other : std::vector<WindowHandle>(State().order))
        if (const Entry* e = Find(other); e && e->params.owner == window) DestroyNativeWindow(other);
    if (!Find(window)) return;
    Backend().Destroy(window);
    State().windows.erase(window);
    auto& order = State().order;
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    DestroyMessageWindow(window);
}

bool IsNativeWindow(WindowHandle window) { return Find(window) != nullptr; }

std::vector<WindowHandle> ListNativeWindows() { return State().order; }

void ShowNativeWindow(WindowHandle window, bool visible) {
    if (Find(window)) Backend().Show(window, visible);
}

bool IsNativeWindowVisible(WindowHandle window) { return Find(window) && Backend().IsVisible(window); }

void MinimizeNativeWindow(WindowHandle window) {
    if (Find(window)) Backend().SetMinimized(window, true);
}

void RestoreNativeWindow(WindowHandle window) {
    if (Find(window)) Backend().SetMinimized(window, false);
}

void RaiseNativeWindow(WindowHandle window) {
    if (Find(window)) Backend().Raise(window);
}

bool IsNativeWindowMinimized(WindowHandle window) { return Find(window) && Backend().IsMinimized(window); }

void SetNativeWindowRect(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (!Find(window)) return;
    const ScreenRect r{x, y, std::max(w, 1), std::max(h, 1)};
    Backend().SetRect(window, r);
    // Reported at once without waiting for the desktop; a later report of the same rectangle finds
    // no difference and sends nothing.
    ReportWindowRect(window, r, false);
}

bool GetNativeWindowRect(WindowHandle window, ScreenRect& out) {
    if (!Find(window)) {
        out = {};
        return false;
    }
    // Asks the backend instead of using the last reported rectangle, which may differ from it.
    out = Backend().GetRect(window);
    return true;
}

void SetNativeWindowTopmost(WindowHandle window, bool topmost) {
    if (Entry* e = Find(window)) {
        if (topmost) e->params.flags |= kNativeTopmost;
        else e->params.flags &= ~kNativeTopmost;
        Backend().SetTopmost(window, topmost);
    }
}

void SetNativeWindowSizeLimits(WindowHandle window, const NativeSizeLimits& limits) {
    Entry* e = Find(window);
    if (!e || e->params.sizeLimits == limits) return;
    e->params.sizeLimits = limits;
    Backend().SetSizeLimits(window, limits);
}

void SetNativeWindowTitle(WindowHandle window, const std::string& title) {
    if (Find(window)) Backend().SetTitle(window, title);
}

std::uint64_t GetNativeWindowSystemId(WindowHandle window) { return Find(window) ? Backend().SystemId(window) : 0; }

WindowHandle GetNativeWindowOwner(WindowHandle window) {
    const Entry* e = Find(window);
    return e ? e->params.owner : kNoWindow;
}

// Starts with the window itself, so a window counts as owned by itself. The walk ends because an
// owner must exist before the window it owns and is not changed afterwards.
bool IsNativeWindowOwnedBy(WindowHandle window, WindowHandle owner) {
    if (owner == kNoWindow) return false;
    for (WindowHandle w = window; w != kNoWindow; w = GetNativeWindowOwner(w))
        if (w == owner) return true;
    return false;
}

void PresentLayeredWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          const std::uint32_t* pixels, std::int32_t stride) {
    const Entry* e = Find(window);
    if (!e || !(e->params.flags & kNativeLayered) || !pixels || w <= 0 || h <= 0) return;
    const ScreenRect now = Backend().GetRect(window);
    // Moving sends messages, so it happens only when place or size differ; a handler may destroy
    // the window, hence the lookup before presenting.
    if (now.x != x || now.y != y || now.w != w || now.h != h) SetNativeWindowRect(window, x, y, w, h);
    if (Find(window)) Backend().PresentLayered(window, pixels, stride, w, h);
}

void PresentWindowPart(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride, std::int32_t bufferW,
                       std::int32_t bufferH, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const Entry* e = Find(window);
    if (!e || (e->params.flags & kNativeLayered) || !pixels) return;
    const ScreenRect r = Backend().GetRect(window);
    // Cuts the part to both the window and the buffer, in 64 bits so that x + w cannot overflow.
    // For a 100x80 window and a 120x80 buffer, the part (-10, 70, 50, 20) becomes (0, 70, 40, 10).
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>({std::int64_t{x} + w, r.w, bufferW});
    const std::int64_t bottom = std::min<std::int64_t>({std::int64_t{y} + h, r.h, bufferH});
    if (right <= left || bottom <= top) return;
    Backend().PresentPart(window, pixels, stride,
                          {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                           static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)});
}

void SetMouseCapture(WindowHandle window) {
    if (!Find(window) || State().capture == window) return;
    // The previous holder gets its WM_CAPTURECHANGED before the new one is recorded. Capturing for
    // the window that already holds it returned above, so it sends nothing.
    CaptureLost();
    State().capture = window;
    Backend().SetCapture(window);
}

void ReleaseMouseCapture() {
    if (State().capture == kNoWindow) return;
    // The backend lets go first, so the procedure that hears of the loss runs with the capture
    // already released there.
    Backend().SetCapture(kNoWindow);
    CaptureLost();
}

WindowHandle GetMouseCapture() { return State().capture; }

void SetKeyboardFocus(WindowHandle window) {
    Entry* e = Find(window);
    // A window drawn as part of another never holds the keyboard: the window it belongs to does.
    for (int depth = 0; e && (e->params.flags & kNativeCompanion) && depth < 8; ++depth) {
        window = e->params.owner;
        // A companion without a living owner ends the walk with a null entry, and the focus then
        // stays where it is.
        e = Find(window);
    }
    if (e) Backend().SetFocus(window);
}

void ActivateNativeWindowForUser(WindowHandle window) {
    if (Find(window)) Backend().ActivateForUser(window);
}

bool IsNativeWindowHiddenByDesktop(WindowHandle window) {
    return Find(window) && Backend().IsHiddenByDesktop(window);
}

WindowHandle GetKeyboardFocus() {
    const WindowHandle w = Backend().Focus();
    // The backend may name a window that is no longer registered; callers get kNoWindow instead.
    return Find(w) ? w : kNoWindow;
}

void SetWindowPointer(WindowHandle window, PointerShape shape) {
    Entry* e = Find(window);
    if (!e || e->pointer == shape) return;
    e->pointer = shape;
    Backend().SetPointer(window, shape);
}

PointerShape GetWindowPointer(WindowHandle window) {
    const Entry* e = Find(window);
    return e ? e->pointer : PointerShape::Arrow;
}

std::uint32_t DoubleClickTimeMs() { return Backend().DoubleClickTimeMs(); }

std::uint64_t MessageTimeMs() { return Backend().MessageTimeMs(); }

bool IsLeftButtonDown() { return Backend().LeftButtonDown(); }

namespace {

// Asks the backend for both answers; the blur only where the desktop composes.
void QueryDesktop(Front& s) {
    s.composition = Backend().QueryComposition();
    // Blur is not even asked for without composition, so a stored true always implies composition.
    s.blur = s.composition && Backend().QueryBlurOffered();
    s.compositionKnown = true;
    s.lastPollMs = NowMs();
}

void TellEveryWindow() {
    // A copy, because handlers may create or destroy windows; DeliverToWindow skips the ones that
    // have gone.
    for (WindowHandle w : std::vector<WindowHandle>(State().order))
        DeliverToWindow(w, WM_DWMCOMPOSITIONCHANGED, 0, 0);
}

}  // namespace

bool IsCompositionOn() {
    Front& s = State();
    // The first question fills the remembered answer without notifying anyone, since there was no
    // earlier answer to differ from.
    if (!s.compositionKnown) QueryDesktop(s);
    return s.composition;
}

bool IsBlurBehindOffered() {
    Front& s = State();
    if (!s.compositionKnown) QueryDesktop(s);
    return s.blur;
}

void PollComposition() {
    Front& s = State();
    const std::uint64_t now = NowMs();
    // With the last query at 10000 ms, a call at 11999 returns and one at 12000 asks again. Any
    // query restarts the interval, not just a polled one.
    if (s.compositionKnown && now - s.lastPollMs < kCompositionPollMs) return;
    RefreshComposition();
}

bool RefreshComposition() {
    Front& s = State();
    const bool known = s.compositionKnown;
    const bool hadComposition = s.composition;
    const bool hadBlur = s.blur;
    QueryDesktop(s);
    // Sent after the new answers are stored, so a handler calling IsCompositionOn or
    // IsBlurBehindOffered gets the current ones.
    if (known && (hadComposition != s.composition || hadBlur != s.blur)) TellEveryWindow();
    return s.composition;
}

void RefreshPointerHover() {
    std::int32_t x = 0, y = 0;
    if (!GetCursorPosition(x, y)) return;
    std::uint32_t keys = 0;
    const WindowHandle target = Backend().PointerTarget(x, y, keys);
    const WindowHandle left = State().pointerWindow;
    // The window the pointer was over before, when another or none lies under it now.
    if (left != kNoWindow && left != target) DeliverToWindow(left, WM_MOUSELEAVE, 0, 0);
    ScreenRect r;
    // The leave handler may have destroyed the target; the failing rectangle lookup catches that.
    if (target == kNoWindow || !GetNativeWindowRect(target, r)) return;
    // Screen to window coordinates: a pointer at (510, 320) over a window at (500, 300) is sent as
    // (10, 20).
    DeliverToWindow(target, WM_MOUSEMOVE, keys, PackPoint(x - r.x, y - r.y));
}

void SetBlurBehind(WindowHandle window, bool enable, const std::vector<ScreenRect>& region) {
    if (Find(window)) Backend().SetBlur(window, enable, region);
}

// --- The fake backend's switch -------------------------------------------------------------------

void UseFakeWindowsForTesting(bool on) {
    // Must come before the switch, so that each window is destroyed by the backend that created
    // it.
    for (WindowHandle w : std::vector<WindowHandle>(State().order)) DestroyNativeWindow(w);
    State().fake = on;
    State().capture = kNoWindow;
    State().pointerWindow = kNoWindow;
    // Forgets the old backend's answer, so the next question goes to the new one.
    State().compositionKnown = false;
    SetFakeCursorForTesting(on, 0, 0);
    SetFakeModifierKeysForTesting(on);
    SetFakeClipboardForTesting(on);
    if (on) ResetFakeDesktop();
}

bool IsUsingFakeWindows() { return State().fake; }

// The fake backend reports a change of its composition or blur through the front, at once.
void NotifyFakeCompositionChanged(bool composition, bool blur) {
    Front& s = State();
    // A first answer is not a change, so windows are told only when an earlier one was known.
    const bool changed = s.compositionKnown && (s.composition != composition || s.blur != blur);
    s.composition = composition;
    s.blur = composition && blur;
    s.compositionKnown = true;
    s.lastPollMs = NowMs();
    if (changed) TellEveryWindow();
}

}  // namespace platform
