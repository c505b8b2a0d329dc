#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/NativeWindow.h"

// The fake window backend for tests: windows live in memory, every present is recorded, and
// input is scripted. While it is on, every function of NativeWindow.h works on fake windows (and
// the fake pointer of Cursor.h is on too). UI thread only.
namespace platform {

// Switches the fake backend on or off. Either way every existing native window is destroyed
// first; switching on also resets the fake desktop (composition and blur on, no focus, no
// capture, the pointer at (0, 0)).
void UseFakeWindowsForTesting(bool on);
bool IsUsingFakeWindows();

// What a fake window shows: its rectangle, whether it is mapped (shown and presented at least
// once), and the pixels of its last frames as the desktop would keep them (w x h, top row first,
// premultiplied ARGB for layered windows, opaque for plain ones).
struct FakeWindowState {
    ScreenRect rect;
    std::uint32_t flags = 0;
    WindowHandle owner = kNoWindow;
    bool visible = false;
    bool mapped = false;
    bool minimized = false;
    bool topmost = false;
    std::vector<std::uint32_t> pixels;
    std::uint32_t presents = 0;         // layered and plain presents together
    std::uint32_t layeredPresents = 0;
    ScreenRect lastPart;                // the part of the last plain present, or the whole layered frame
    PointerShape pointer = PointerShape::Arrow;
    std::uint32_t pointerSets = 0;      // SetWindowPointer calls that changed the shape
    bool blurOn = false;
    std::vector<ScreenRect> blurRegion;
    std::uint32_t blurCalls = 0;
};
// False for an unknown handle.
bool GetFakeWindowState(WindowHandle window, FakeWindowState& out);

// The windows in stacking order, bottom first.
std::vector<WindowHandle> FakeStackingOrder();
// The windows destroyed since the fake desktop was last reset, in the order they went.
std::vector<WindowHandle> FakeDestroyedWindows();
// The window that a click at the desktop point reaches: the top visible window under it that is
// not click-through; kNoWindow for the bare desktop.
WindowHandle FakeWindowAt(std::int32_t x, std::int32_t y);

// The mapped windows inside the rectangle, composed in stacking order over the backdrop colour
// (opaque), as a w x h picture: what a screenshot of a compositing desktop shows.
std::vector<std::uint32_t> FakeComposeDesktop(const ScreenRect& area, std::uint32_t backdrop);

// Scripted input, in desktop coordinates. Each event is queued and delivered, in order, by the
// next PumpMessages of the UI thread, which routes it the way the desktop would at that moment:
// to the capture window, else to the top window under the pointer (a press also activates it);
// keys and characters to the focused window. Moving onto another window sends WM_MOUSELEAVE to
// the one left.
void FakeMouseMove(std::int32_t x, std::int32_t y);
// Each PumpMessages delivers one queued event; this many are still waiting.
std::size_t FakeInputPending();
// button 0 left, 1 right.
void FakeMouseButton(int button, bool down);
// A button that happened at the desktop point, delivered there whatever the pointer does
// meanwhile: input that waited while the program worked, the pointer having moved on since
// (move it with SetFakeCursorForTesting, which sends nothing).
void FakeMouseButtonAt(int button, bool down, std::int32_t x, std::int32_t y);
void FakeMouseWheel(std::int32_t delta);
void FakeKey(std::uint32_t virtualKey, bool down);
// Each UTF-16 unit arrives as one WM_CHAR.
void FakeText(const std::u16string& text);
// The window manager keeps every window it manages (companions aside) a tenth of its width and
// height on the monitor under its centre, as openbox does: a move that would take a shown window
// further off is answered, as input is, with the nearest place that keeps that much on the screen.
// Off after every reset of the fake desktop.
void SetFakeWindowManagerKeepsOnScreen(bool on);
// The desktop asks the window to close (its close button, the window manager): WM_CLOSE.
void FakeCloseRequest(WindowHandle window);
// Activates a window as a click on it would (kNoWindow: another program becomes active).
void FakeActivate(WindowHandle window);

// The desktop moves or sizes the window by itself (a window manager's own move, resize or
// maximise), at once: the window is told as the desktop would tell it.
void FakeDesktopPlace(WindowHandle window, const ScreenRect& rect);
// The desktop minimises the window by itself (the button a window manager puts on it), at once;
// the window loses the keyboard if it had it.
void FakeDesktopMinimize(WindowHandle window);

// A drag of local files over the desktop, delivered at once (not queued) to the window under the
// point that accepts drops. Returns the effect the window answered; DROPEFFECT_NONE when no such
// window is there (the source shows the no-drop pointer).
enum class FakeDragStep { Enter, Over, Leave, Drop };
std::uint32_t FakeDrag(FakeDragStep step, std::int32_t x, std::int32_t y, std::uint32_t keys,
                       const std::vector<std::string>& paths);

// The desktop starts or stops compositing; a change sends WM_DWMCOMPOSITIONCHANGED at once.
void SetFakeComposition(bool on);
// Whether the compositing fake desktop blurs behind the windows that ask (it does after a reset,
// like a desktop with a blur effect); a change of what IsBlurBehindOffered answers sends
// WM_DWMCOMPOSITIONCHANGED at once.
void SetFakeBlurOffered(bool on);

}  // namespace platform
