#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/Monitors.h"
#include "platform/window/WindowMessages.h"

// Native windows with a window procedure of the program's own: frameless top-level windows that
// show pixels the program drew itself. A native window's handle is a message window's handle
// (Messages.h), so PostMessage, SendMessage and timers work with it; its procedure receives the
// messages of WindowMessages.h. Everything here is for the UI thread (the thread of the Qt
// application), unless a function says otherwise.
//
// Two backends stand behind this interface: the desktop's (Qt windows with backing stores) and a
// fake one for tests (NativeWindowTesting.h) that records what each window presents and takes
// scripted input. Device pixel ratio is 1 in both.
namespace platform {

enum NativeWindowFlag : std::uint32_t {
    // Per-pixel alpha: the window shows exactly what PresentLayeredWindow gives it.
    kNativeLayered = 0x01,
    // A taskbar window with a minimise button; otherwise a tool window without a taskbar entry.
    kNativeAppWindow = 0x02,
    // Kept above ordinary windows.
    kNativeTopmost = 0x04,
    // The mouse passes through the window to whatever lies below it.
    kNativeClickThrough = 0x08,
    // Files dragged over the window arrive as WM_DROP_ messages.
    kNativeAcceptsDrops = 0x10,
    // Drawn as part of its owner (a frame's border, a dialog's shadow): the desktop neither frames
    // it, nor gives it the keyboard, nor stacks it on its own. It stands right above its owner
    // whatever raises or lowers that; raising it brings it back there; asked for the keyboard, it
    // hands it to its owner.
    kNativeCompanion = 0x20,
};

// How the desktop may size a window by itself (the window manager's resize and maximise, which
// bypass the program's own edges). A fixed side keeps whatever length the program gives it: the
// desktop is told that length as its least and greatest; a window fixed in both directions is
// offered neither resizing nor maximising. A free side stays within the limits (a greatest side
// of 0 or less: none; a greatest side below the least is taken as the least). No window is left
// maximised or fullscreen by the desktop: the program's windows have no such state (a framed
// window's caption, above it, would leave the screen), and one the desktop forces is undone.
struct NativeSizeLimits {
    bool fixedWidth = true;
    bool fixedHeight = true;
    std::int32_t minW = 1;
    std::int32_t minH = 1;
    std::int32_t maxW = 0;
    std::int32_t maxH = 0;
    bool Fixed() const { return fixedWidth && fixedHeight; }
    bool operator==(const NativeSizeLimits&) const = default;
};

struct NativeWindowParams {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::uint32_t flags = 0;
    // The owner: the window stays above it and goes with it (kNoWindow for none).
    WindowHandle owner = kNoWindow;
    NativeSizeLimits sizeLimits;
};

// The pointer shapes a window can show.
enum class PointerShape : std::uint8_t { Arrow, Hand, SizeWE, SizeNS, SizeNWSE, SizeNESW };

// Creates the window, hidden, at the given place (sizes below 1 become 1). Its messages go to
// proc on the calling thread. kNoWindow when no display is available or the window cannot be
// made.
WindowHandle CreateNativeWindow(const NativeWindowParams& params, WindowProc proc);
// Destroys the window and its message window; safe from inside the window's own procedure (the
// desktop object goes once its event handling has returned). Nothing for an unknown handle.
void DestroyNativeWindow(WindowHandle window);
bool IsNativeWindow(WindowHandle window);
// Every native window of the process, in creation order.
std::vector<WindowHandle> ListNativeWindows();

// Shows or hides the window. A shown window appears on the desktop with its first presented
// frame, so that it never shows pixels it did not draw.
void ShowNativeWindow(WindowHandle window, bool visible);
bool IsNativeWindowVisible(WindowHandle window);
void MinimizeNativeWindow(WindowHandle window);
void RestoreNativeWindow(WindowHandle window);
bool IsNativeWindowMinimized(WindowHandle window);
// Puts the window above the others of its layer (topmost or not) without activating it.
void RaiseNativeWindow(WindowHandle window);

// Moves and sizes the window (sizes below 1 become 1). WM_MOVE and WM_SIZE are sent at once for
// whatever changed, and later again should the desktop place the window elsewhere.
void SetNativeWindowRect(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// False (and `out` cleared) for an unknown handle.
bool GetNativeWindowRect(WindowHandle window, ScreenRect& out);
void SetNativeWindowTopmost(WindowHandle window, bool topmost);
// Changes how the desktop may size the window (see NativeSizeLimits); the window's size stays.
void SetNativeWindowSizeLimits(WindowHandle window, const NativeSizeLimits& limits);
// The window's title (UTF-8): what the desktop's taskbar and window lists show.
void SetNativeWindowTitle(WindowHandle window, const std::string& title);
WindowHandle GetNativeWindowOwner(WindowHandle window);
// Whether `window` is `owner` or owned by it, directly or further down; false when either is
// kNoWindow.
bool IsNativeWindowOwnedBy(WindowHandle window, WindowHandle owner);
// The desktop's own identifier of the window (the X11 window id); 0 for fake windows or an unknown
// handle. For tests and diagnostics that talk to the desktop's tools.
std::uint64_t GetNativeWindowSystemId(WindowHandle window);

// Presenting. `pixels` points to the top-left pixel of a buffer of little-endian ARGB words,
// rows `stride` bytes apart.
// A layered window takes the whole w x h picture (premultiplied alpha) and is placed at (x, y)
// with size (w, h) first when it is elsewhere. Nothing for a window that is not layered.
void PresentLayeredWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          const std::uint32_t* pixels, std::int32_t stride);
// A plain window copies the part (x, y, w, h) of the buffer to the same place of the window;
// alpha is ignored (the window is opaque). The part is cut to the window and the buffer size.
void PresentWindowPart(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride, std::int32_t bufferW,
                       std::int32_t bufferH, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

// Input. The capture window receives every mouse message until it is released; losing it sends
// WM_CAPTURECHANGED.
void SetMouseCapture(WindowHandle window);
void ReleaseMouseCapture();
WindowHandle GetMouseCapture();
// Activates the window and gives it the keyboard (WM_KILLFOCUS to the previous one, WM_SETFOCUS
// to it). Only the program's own windows take part.
void SetKeyboardFocus(WindowHandle window);
// The same for a request the user made through another process (a second start): the desktop
// brings the window back as its taskbar would, also out of "show desktop" and from another
// workspace.
void ActivateNativeWindowForUser(WindowHandle window);
// Shown and not minimised, yet off the screen: the desktop hid it ("show desktop") or keeps it
// on another workspace. Asks the desktop (one round trip).
bool IsNativeWindowHiddenByDesktop(WindowHandle window);
// The program's window that holds the keyboard focus (the active window), or kNoWindow.
WindowHandle GetKeyboardFocus();
// The pointer shape shown over the window.
void SetWindowPointer(WindowHandle window, PointerShape shape);
PointerShape GetWindowPointer(WindowHandle window);
// Hover under a still pointer: the window under the pointer (the capture window while there is
// one) receives WM_MOUSEMOVE at the pointer's place, as a move there would send, and the window
// the pointer was over before, when another or none lies under it now, WM_MOUSELEAVE. For when
// windows or their contents moved under the pointer: desktops send nothing when the pointer is set
// to where it already is.
void RefreshPointerHover();
// (Mouse messages: a press always comes after a WM_MOUSEMOVE at its point; one is sent first when
// the window was not told that the pointer is there.)

// Whether the left mouse button is held, as far as the events handled so far tell.
bool IsLeftButtonDown();
// Two presses at the same point within this many milliseconds make a double click.
std::uint32_t DoubleClickTimeMs();
// When the mouse button message being handled was made, in milliseconds comparable only with
// other messages' times: the desktop's own time of the event, so that a press handled late, on a
// busy machine, is still timed where the user made it.
std::uint64_t MessageTimeMs();

// Composition and blur. Whether the desktop shows per-pixel alpha (a compositing manager runs).
// The answer is remembered; PollComposition asks the desktop again at most every two seconds and,
// when this answer or that of IsBlurBehindOffered changed, sends WM_DWMCOMPOSITIONCHANGED to
// every native window.
bool IsCompositionOn();
// Whether the desktop composes and blurs what lies behind the windows that ask (SetBlurBehind):
// on X11, a compositor whose blur effect announces itself on the root window. Where it does not,
// a translucent window shows the desktop behind it sharp. Remembered like IsCompositionOn.
bool IsBlurBehindOffered();
void PollComposition();
// Asks the desktop again now (one or two round trips on the program's display connection), with
// the same notice as PollComposition on a change; the new answer of IsCompositionOn. For what
// shows the state to the user and must not show a stale one.
bool RefreshComposition();
// Asks the desktop to blur what lies behind the given parts of the window (client rectangles;
// empty: the whole window), or to stop. A request only: desktops without a blur effect ignore it.
void SetBlurBehind(WindowHandle window, bool enable, const std::vector<ScreenRect>& region);

}  // namespace platform
