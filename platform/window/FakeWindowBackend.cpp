/*
 * Implements WindowBackend on plain data: the program's calls change the windows' state, stacking
 * and focus directly, and the query functions and FakeComposeDesktop read the result back.
 * Scripted mouse, key and window events go into a queue instead, which a message window drains one
 * event per message; Route then picks the target by capture, position or focus and delivers the
 * message. Drags, FakeDesktopPlace and FakeDesktopMinimize skip the queue and act before they
 * return. Handlers run inside these deliveries and may destroy windows or move the focus, so
 * handles are looked up again after many of them.
 */
#include <algorithm>
#include <deque>
#include <map>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyboardState.h"
#include "platform/Monitors.h"
#include "platform/window/NativeWindowTesting.h"
#include "platform/window/WindowBackend.h"

// The fake desktop of the tests: windows in memory with their presented pixels, a stacking order,
// a focus window, and scripted input routed the way a desktop would. UI thread only.
namespace platform {
namespace {

struct FakeWindow {
    FakeWindowState state;
};

// One struct serves all kinds, and each kind reads only its own fields: Close, Activate and Kept
// use window, Move uses x and y, and Kept alone uses place.
struct InputEvent {
    // Kept: the window manager answered a request for the window with `place`, keeping it on the
    // screen.
    enum Kind { Move, Button, Wheel, Key, Char, Close, Activate, Kept } kind = Move;
    std::int32_t x = 0, y = 0;
    int button = 0;
    bool down = false;
    bool atPoint = false;  // a button that happened at (x, y) rather than where the pointer is
    std::int32_t delta = 0;
    // The virtual key for Key, one UTF-16 unit for Char.
    std::uint32_t code = 0;
    WindowHandle window = kNoWindow;
    ScreenRect place;
};

// Only a wake-up: the event itself waits in `input`.
constexpr std::uint32_t kInputMessage = WM_USER + 0x71;

class FakeBackend final : public WindowBackend {
public:
    // Erasing or adding one map entry leaves the others where they are, so a pointer from Find
    // holds until its own window is destroyed.
    std::map<WindowHandle, FakeWindow> windows;
    // The raw order of raising; Effective applies topmost and ownership on top of it.
    std::vector<WindowHandle> stacking;  // bottom first
    WindowHandle focus = kNoWindow;
    // The window last found under the pointer, kept so that it can be told when the pointer
    // leaves.
    WindowHandle hovered = kNoWindow;
    WindowHandle dragTarget = kNoWindow;
    // MK_ bits of the buttons held, sent along with mouse messages.
    std::uint32_t buttons = 0;
    bool composition = true;
    bool blurOffered = true;
    std::deque<InputEvent> input;
    WindowHandle sink = kNoWindow;
    std::vector<WindowHandle> destroyed;  // in the order the windows went
    bool keepOnScreen = false;            // SetFakeWindowManagerKeepsOnScreen

    // Null for a handle that is not in the map, which is how callers notice that a handler
    // destroyed the window.
    FakeWindow* Find(WindowHandle w) {
        auto it = windows.find(w);
        return it == windows.end() ? nullptr : &it->second;
    }

    // Stacking with topmost windows above the others, owned windows above their owners.
    std::vector<WindowHandle> Effective() {
        std::vector<WindowHandle> out;
        // The first pass takes the ordinary windows, the second the topmost ones, each in stacking
        // order.
        for (int pass = 0; pass < 2; ++pass)
            for (WindowHandle w : stacking)
                if (FakeWindow* f = Find(w); f && f->state.topmost == (pass == 1)) out.push_back(w);
        // An owned window sits above its owner: move each owner below its owned windows.
        for (std::size_t i = 0; i < out.size(); ++i) {
            const WindowHandle owner = Find(out[i])->state.owner;
            if (owner == kNoWindow) continue;
            auto at = std::find(out.begin(), out.end(), owner);
            const auto self = out.begin() + static_cast<std::ptrdiff_t>(i);
            // The owned window is the one that moves, to just above its owner. With C owned by A,
            // the order C, A, X becomes A, C, X. Ownership outranks topmost here: an ordinary
            // window owned by a topmost one ends up above it.
            if (at > self) {
                const WindowHandle w = out[i];
                out.erase(self);
                // The erase shifted the owner and invalidated the iterator, so it is looked up
                // again.
                at = std::find(out.begin(), out.end(), owner);
                out.insert(at + 1, w);
                // The loop's increment wraps this to 0.
                i = static_cast<std::size_t>(-1);  // start again; terminates since owners form a forest
            }
        }
        return out;
    }

    // Moves the window to the end of the list, then raises its owned windows after it, and theirs
    // in turn, so a whole family comes up together. The recursion relies on owners forming no
    // cycle.
    void Raise(WindowHandle w) override {
        stacking.erase(std::remove(stacking.begin(), stacking.end(), w), stacking.end());
        stacking.push_back(w);
        for (const auto& [other, f] : windows)
            if (f.state.owner == w) Raise(other);
    }

    // The topmost window that takes the pointer at this screen point. Hidden, minimized and
    // click-through windows let the point fall to the one below. A visible window counts even
    // before its first present.
    WindowHandle At(std::int32_t x, std::int32_t y) {
        const std::vector<WindowHandle> order = Effective();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const FakeWindowState& s = Find(*it)->state;
            if (!s.visible || s.minimized || (s.flags & kNativeClickThrough)) continue;
            // The right and bottom edges lie outside; the 64-bit sums keep a rectangle near the
            // end of the coordinate range from overflowing.
            if (x >= s.rect.x && y >= s.rect.y && x < std::int64_t{s.rect.x} + s.rect.w &&
                y < std::int64_t{s.rect.y} + s.rect.h)
                return *it;
        }
        return kNoWindow;
    }

    // The window must exist. A window at (100, 50) gets the screen point (130, 70) as (30, 20);
    // under capture the result may be negative or beyond its size.
    std::intptr_t ClientPoint(WindowHandle w, std::int32_t x, std::int32_t y) {
        const ScreenRect& r = Find(w)->state.rect;
        return PackPoint(x - r.x, y - r.y);
    }

    // Turns one queued event into messages. Position and target are worked out now, not when the
    // event was queued, so earlier events have already had their effect.
    void Route(const InputEvent& e) {
        std::int32_t cx = 0, cy = 0;
        GetCursorPosition(cx, cy);
        switch (e.kind) {
            case InputEvent::Move: {
                SetCursorPosition(e.x, e.y);
                const WindowHandle capture = CaptureWindow();
                // A capturing window gets the mouse wherever the pointer is.
                const WindowHandle target = capture != kNoWindow ? capture : At(e.x, e.y);
                if (hovered != kNoWindow && hovered != target && Find(hovered)) DeliverToWindow(hovered, WM_MOUSELEAVE, 0, 0);
                hovered = target;
                if (target != kNoWindow) DeliverToWindow(target, WM_MOUSEMOVE, buttons, ClientPoint(target, e.x, e.y));
                break;
            }
            case InputEvent::Button: {
                // The click is placed at its own point without moving the pointer.
                if (e.atPoint) {
                    cx = e.x;
                    cy = e.y;
                }
                const std::uint32_t bit = e.button == 0 ? MK_LBUTTON : MK_RBUTTON;
                // Updated before the delivery, so a press carries its own bit and a release no
                // longer does.
                if (e.down) buttons |= bit;
                else buttons &= ~bit;
                const WindowHandle capture = CaptureWindow();
                const WindowHandle target = capture != kNoWindow ? capture : At(cx, cy);
                if (target == kNoWindow) {
                    // A press on the bare desktop takes the focus away; a release there does
                    // nothing.
                    if (e.down) SetFocus(kNoWindow);
                    break;
                }
                // A window drawn as part of another is not the desktop's to focus.
                if (e.down && capture == kNoWindow && focus != target && !(Find(target)->state.flags & kNativeCompanion))
                    SetFocus(target);
                // The focus messages ran handlers, which may have destroyed the target.
                if (!Find(target)) break;
                const std::uint32_t message = e.button == 0 ? (e.down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                                                            : (e.down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
                DeliverToWindow(target, message, buttons, ClientPoint(target, cx, cy));
                break;
            }
            case InputEvent::Wheel: {
                const WindowHandle capture = CaptureWindow();
                const WindowHandle target = capture != kNoWindow ? capture : At(cx, cy);
                // Goes to the window under the pointer, not to the focused one, and carries screen
                // coordinates where the other mouse messages carry client ones.
                if (target != kNoWindow) DeliverToWindow(target, WM_MOUSEWHEEL, PackWheel(e.delta, buttons), PackPoint(cx, cy));
                break;
            }
            case InputEvent::Key: {
                // Done even when no window has the focus, so the modifier state stays right for
                // later mouse events and for the query below.
                FakeModifierKeyChanged(e.code, e.down);
                if (focus == kNoWindow) break;
                // Repeat count 1; a release also sets bits 30 and 31, the Win32 marks for a key
                // that was down and is now going up.
                DeliverToWindow(focus, e.down ? WM_KEYDOWN : WM_KEYUP, e.code, e.down ? 1 : (1 | (3 << 30)));
                // Ctrl + a letter types its control character, as the desktop's keyboard does.
                const ModifierKeys held = QueryModifierKeys();
                // Ctrl+C gives 'C' - 'A' + 1 = 3. The focus is read again because the key-down
                // handler may have moved it or closed the window. Other keys type nothing by
                // themselves; FakeText supplies characters.
                if (e.down && held.ctrl && !held.alt && e.code >= 'A' && e.code <= 'Z' && Find(focus))
                    DeliverToWindow(focus, WM_CHAR, e.code - 'A' + 1, 1);
                break;
            }
            case InputEvent::Char:
                if (focus != kNoWindow) DeliverToWindow(focus, WM_CHAR, e.code, 1);
                break;
            case InputEvent::Close:
                if (Find(e.window)) DeliverToWindow(e.window, WM_CLOSE, 0, 0);
                break;
            case InputEvent::Activate: SetFocus(e.window); break;
            case InputEvent::Kept:
                // The window may have gone while the answer waited in the queue.
                if (FakeWindow* f = Find(e.window)) {
                    // Stored before the report, so a handler that asks for the rectangle gets the
                    // new one.
                    f->state.rect = e.place;
                    ReportWindowRect(e.window, e.place, true, true);
                }
                break;
        }
    }

    void Queue(const InputEvent& e) {
        // The message window is made on first use, and again when it has died or belongs to
        // another thread, whose loop would not be the one pumped here.
        if (sink == kNoWindow || !IsWindowAlive(sink) || !IsWindowOnCurrentThread(sink)) {
            sink = CreateMessageWindow([this](WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
                // The queue can be empty when ResetFakeDesktop cleared it after the wake-up was
                // posted.
                if (message == kInputMessage && !input.empty()) {
                    const InputEvent next = input.front();
                    // Taken off before routing, so a handler may queue further input, and a
                    // handler with a message loop of its own can receive the next event in that
                    // loop.
                    input.pop_front();
                    // One event per pump: the next one waits for the next pump, as input that
                    // arrives while the program works does.
                    if (!input.empty()) PostMessage(sink, kInputMessage, 0, 0);
                    Route(next);
                }
                return 0;
            });
        }
        input.push_back(e);
        // Only an event that finds the queue empty posts a wake-up; the rest are chained by the
        // message window, one wake-up at a time.
        if (input.size() == 1) PostMessage(sink, kInputMessage, 0, 0);
    }

    // --- WindowBackend ---------------------------------------------------------------------------

    bool Create(WindowHandle window, const NativeWindowParams& params) override {
        FakeWindow f;
        f.state.rect = {params.x, params.y, params.w, params.h};
        f.state.flags = params.flags;
        f.state.owner = params.owner;
        f.state.topmost = (params.flags & kNativeTopmost) != 0;
        // Rows are packed with no padding: pixel (x, y) is at y * w + x. The size must change
        // together with rect, as SetRect does.
        f.state.pixels.assign(static_cast<std::size_t>(params.w) * static_cast<std::size_t>(params.h), 0);
        windows[window] = std::move(f);
        stacking.push_back(window);
        return true;
    }

    // Clears the references to the window so that no later event is routed to it. The focus is
    // dropped without focus messages, since the window is already out of the map.
    void Destroy(WindowHandle window) override {
        destroyed.push_back(window);
        windows.erase(window);
        stacking.erase(std::remove(stacking.begin(), stacking.end(), window), stacking.end());
        if (hovered == window) hovered = kNoWindow;
        if (dragTarget == window) dragTarget = kNoWindow;
        if (focus == window) focus = kNoWindow;
    }

    void Show(WindowHandle window, bool visible) override {
        FakeWindowState& s = Find(window)->state;
        // Only a hidden window comes to the top; showing a visible one again leaves the order
        // alone.
        if (visible && !s.visible) Raise(window);
        s.visible = visible;
        // A window reaches the composed desktop only after its first present; one shown again
        // returns at once with its old pixels.
        s.mapped = visible && s.presents > 0;
        if (!visible && focus == window) SetFocus(kNoWindow);
    }
    bool IsVisible(WindowHandle window) override { return Find(window)->state.visible; }
    void SetMinimized(WindowHandle window, bool minimized) override { Find(window)->state.minimized = minimized; }
    bool IsMinimized(WindowHandle window) override { return Find(window)->state.minimized; }

    void SetRect(WindowHandle window, const ScreenRect& rect) override {
        FakeWindowState& s = Find(window)->state;
        // A mere move keeps the pixels. From 4x3 to 6x2, columns 0 to 3 of rows 0 and 1 survive
        // and columns 4 and 5 become 0.
        if (rect.w != s.rect.w || rect.h != s.rect.h) {
            // The desktop keeps the top-left part of what the window showed.
            std::vector<std::uint32_t> kept(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h), 0);
            for (std::int32_t y = 0; y < std::min(rect.h, s.rect.h); ++y)
                for (std::int32_t x = 0; x < std::min(rect.w, s.rect.w); ++x)
                    kept[static_cast<std::size_t>(y) * rect.w + x] = s.pixels[static_cast<std::size_t>(y) * s.rect.w + x];
            s.pixels.swap(kept);
        }
        s.rect = rect;
        // The window manager answers a move that takes a window it manages too far off the
        // screen with a place that keeps a tenth of it there.
        if (!keepOnScreen || !s.visible || (s.flags & kNativeCompanion)) return;
        // The monitor is chosen by the rectangle's centre, computed in 64 bits.
        const ScreenRect m =
            MonitorNearestPoint(static_cast<std::int32_t>(rect.x + std::int64_t{rect.w} / 2),
                                static_cast<std::int32_t>(rect.y + std::int64_t{rect.h} / 2));
        ScreenRect kept = rect;
        // On a monitor from 0 to 1920 a window 400 wide may have x from -360 to 1880, which leaves
        // 40 pixels on the screen; x = -500 becomes -360.
        kept.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            rect.x, std::int64_t{m.x} - rect.w + rect.w / 10, std::int64_t{m.x} + m.w - rect.w / 10));
        kept.y = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            rect.y, std::int64_t{m.y} - rect.h + rect.h / 10, std::int64_t{m.y} + m.h - rect.h / 10));
        if (kept == rect) return;
        InputEvent e;
        e.kind = InputEvent::Kept;
        e.window = window;
        e.place = kept;
        // Queued, not applied: the window has the requested place until the answer is routed, as
        // with a window manager that replies later.
        Queue(e);
    }
    ScreenRect GetRect(WindowHandle window) override { return Find(window)->state.rect; }
    // Sets only the flag; Effective sorts by it when asked, so the raw stacking order is
    // unchanged.
    void SetTopmost(WindowHandle window, bool topmost) override { Find(window)->state.topmost = topmost; }
    std::uint64_t SystemId(WindowHandle) override { return 0; }

    // Copies the picture with its alpha, cut to the window's size. The stride is in bytes, hence
    // the byte pointer.
    void PresentLayered(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride, std::int32_t w,
                        std::int32_t h) override {
        FakeWindowState& s = Find(window)->state;
        const auto* base = reinterpret_cast<const unsigned char*>(pixels);
        for (std::int32_t y = 0; y < h && y < s.rect.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
            std::copy(row, row + std::min(w, s.rect.w), s.pixels.begin() + static_cast<std::ptrdiff_t>(y) * s.rect.w);
        }
        ++s.presents;
        ++s.layeredPresents;
        // The size as offered, before the cut to the window.
        s.lastPart = {0, 0, w, h};
        s.mapped = s.visible;
    }

    // `pixels` is the top-left of the whole window's picture, so the same x and y index source and
    // target. The part must lie inside the window, as nothing is clipped here. Alpha is forced to
    // opaque.
    void PresentPart(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride, const ScreenRect& part) override {
        FakeWindowState& s = Find(window)->state;
        const auto* base = reinterpret_cast<const unsigned char*>(pixels);
        for (std::int32_t y = part.y; y < part.y + part.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
            for (std::int32_t x = part.x; x < part.x + part.w; ++x)
                s.pixels[static_cast<std::size_t>(y) * s.rect.w + x] = row[x] | 0xFF000000u;
        }
        ++s.presents;
        s.lastPart = part;
        s.mapped = s.visible;
    }

    // Nothing to keep: routing asks CaptureWindow each time.
    void SetCapture(WindowHandle) override {}

    // Moves the focus and tells both windows, the old one first. An unknown handle is ignored;
    // kNoWindow takes the focus from the program.
    void SetFocus(WindowHandle window) override {
        if (window != kNoWindow && !Find(window)) return;
        // Before the check for an unchanged focus, so activating the focused window still brings
        // it to the top.
        if (window != kNoWindow) Raise(window);
        if (window == focus) return;
        const WindowHandle old = focus;
        // Set before any message, so handlers that ask for the focus already see the new window.
        focus = window;
        if (old != kNoWindow && Find(old)) {
            DeliverToWindow(old, WM_KILLFOCUS, window, 0);
            DeliverToWindow(old, WM_ACTIVATE, 0, 0);
        }
        // The old window's handlers may have moved the focus on or destroyed this window; it is
        // then not told that it has the focus.
        if (window != kNoWindow && Find(window) && focus == window) {
            DeliverToWindow(window, WM_SETFOCUS, old, 0);
            DeliverToWindow(window, WM_ACTIVATE, 1, 0);
        }
    }
    WindowHandle Focus() override { return focus; }

    void SetPointer(WindowHandle window, PointerShape shape) override {
        FakeWindowState& s = Find(window)->state;
        s.pointer = shape;
        // Counts each call, even one that sets the same shape.
        ++s.pointerSets;
    }
    std::uint32_t DoubleClickTimeMs() override { return 500; }
    std::uint64_t MessageTimeMs() override { return NowMs(); }
    bool LeftButtonDown() override { return (buttons & MK_LBUTTON) != 0; }
    WindowHandle PointerTarget(std::int32_t x, std::int32_t y, std::uint32_t& keys) override {
        keys = buttons;
        const WindowHandle capture = CaptureWindow();
        // Remembered as hovered, so the next move away from this window sends it WM_MOUSELEAVE.
        hovered = capture != kNoWindow ? capture : At(x, y);
        return hovered;
    }
    bool QueryComposition() override { return composition; }
    bool QueryBlurOffered() override { return blurOffered; }

    void SetBlur(WindowHandle window, bool enable, const std::vector<ScreenRect>& region) override {
        FakeWindowState& s = Find(window)->state;
        s.blurOn = enable;
        // Switching the blur off also drops the region passed in.
        s.blurRegion = enable ? region : std::vector<ScreenRect>{};
        ++s.blurCalls;
    }
};

FakeBackend& Fake() {
    // Never deleted, so the backend stays usable by code that runs while the process exits.
    static auto* backend = new FakeBackend;
    return *backend;
}

}  // namespace

WindowBackend& FakeWindows() { return Fake(); }

// Hands out a copy, pixels included, that later changes do not touch. False, with `out` unchanged,
// when the fake is off or the window is unknown.
bool GetFakeWindowState(WindowHandle window, FakeWindowState& out) {
    FakeWindow* f = FakeWindowsOn() ? Fake().Find(window) : nullptr;
    if (!f) return false;
    out = f->state;
    return true;
}

std::vector<WindowHandle> FakeStackingOrder() { return Fake().Effective(); }

std::vector<WindowHandle> FakeDestroyedWindows() { return Fake().destroyed; }

WindowHandle FakeWindowAt(std::int32_t x, std::int32_t y) { return Fake().At(x, y); }

// Paints the mapped windows bottom to top over the backdrop, clipped to `area`, which is in
// desktop coordinates. A negative width or height counts as 0.
std::vector<std::uint32_t> FakeComposeDesktop(const ScreenRect& area, std::uint32_t backdrop) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(std::max(area.w, 0)) * static_cast<std::size_t>(std::max(area.h, 0)),
                                   backdrop | 0xFF000000u);
    for (WindowHandle w : Fake().Effective()) {
        const FakeWindowState& s = Fake().Find(w)->state;
        if (!s.mapped || s.minimized) continue;
        const bool layered = (s.flags & kNativeLayered) != 0;
        for (std::int32_t y = 0; y < s.rect.h; ++y) {
            // From window row to desktop row to output row: row 0 of a window at y = 10 lands on
            // row 6 when the area starts at y = 4.
            const std::int64_t dy = std::int64_t{s.rect.y} + y - area.y;
            if (dy < 0 || dy >= area.h) continue;
            for (std::int32_t x = 0; x < s.rect.w; ++x) {
                const std::int64_t dx = std::int64_t{s.rect.x} + x - area.x;
                if (dx < 0 || dx >= area.w) continue;
                const std::uint32_t src = s.pixels[static_cast<std::size_t>(y) * s.rect.w + x];
                std::uint32_t& dst = out[static_cast<std::size_t>(dy) * area.w + static_cast<std::size_t>(dx)];
                if (!layered) {
                    dst = src | 0xFF000000u;
                    continue;
                }
                // Premultiplied source over an opaque destination.
                const std::uint32_t inv = 255 - (src >> 24);
                std::uint32_t result = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    // The 127 rounds to nearest. Source 0x40 at alpha 0x80 over 0xFF: 64 + (255 *
                    // 127 + 127) / 255 = 64 + 127 = 191. The cap below holds sources whose colour
                    // exceeds their alpha.
                    const std::uint32_t c = ((src >> shift) & 0xFF) + (((dst >> shift) & 0xFF) * inv + 127) / 255;
                    result |= std::min<std::uint32_t>(c, 255) << shift;
                }
                dst = result;
            }
        }
    }
    return out;
}

// Like the other queued input, takes effect when the messages are pumped, not on return.
void FakeMouseMove(std::int32_t x, std::int32_t y) {
    InputEvent e;
    e.kind = InputEvent::Move;
    e.x = x;
    e.y = y;
    Fake().Queue(e);
}

// Lands where the pointer is when the event is routed, so a move queued just before decides the
// place. Button 0 is the left one, any other value the right.
void FakeMouseButton(int button, bool down) {
    InputEvent e;
    e.kind = InputEvent::Button;
    e.button = button;
    e.down = down;
    Fake().Queue(e);
}

void FakeMouseButtonAt(int button, bool down, std::int32_t x, std::int32_t y) {
    InputEvent e;
    e.kind = InputEvent::Button;
    e.button = button;
    e.down = down;
    e.atPoint = true;
    e.x = x;
    e.y = y;
    Fake().Queue(e);
}

void FakeMouseWheel(std::int32_t delta) {
    InputEvent e;
    e.kind = InputEvent::Wheel;
    e.delta = delta;
    Fake().Queue(e);
}

void FakeKey(std::uint32_t virtualKey, bool down) {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.code = virtualKey;
    e.down = down;
    Fake().Queue(e);
}

// One event per UTF-16 unit: a character outside the basic plane arrives as two WM_CHAR messages.
void FakeText(const std::u16string& text) {
    for (char16_t unit : text) {
        InputEvent e;
        e.kind = InputEvent::Char;
        e.code = unit;
        Fake().Queue(e);
    }
}

void SetFakeWindowManagerKeepsOnScreen(bool on) { Fake().keepOnScreen = on; }

// Only asks: the window goes if its WM_CLOSE handler destroys it.
void FakeCloseRequest(WindowHandle window) {
    InputEvent e;
    e.kind = InputEvent::Close;
    e.window = window;
    Fake().Queue(e);
}

void FakeActivate(WindowHandle window) {
    InputEvent e;
    e.kind = InputEvent::Activate;
    e.window = window;
    Fake().Queue(e);
}

// Runs one step of a drag at once and returns the effect the target left in the record. dragTarget
// carries over between calls, so a move onto another window yields a leave for the old one and an
// enter for the new.
std::uint32_t FakeDrag(FakeDragStep step, std::int32_t x, std::int32_t y, std::uint32_t keys,
                       const std::vector<std::string>& paths) {
    FakeBackend& fake = Fake();
    DropRecord record;
    record.screenX = x;
    record.screenY = y;
    record.keys = keys;
    record.paths = paths;
    record.effect = DROPEFFECT_COPY;
    const auto send = [&](WindowHandle w, std::uint32_t message) {
        if (w == kNoWindow || !fake.Find(w)) return;
        // Reset for each message, so one handler's answer does not pass for another's. The record
        // lives on this stack frame and is valid only during the delivery.
        record.effect = DROPEFFECT_COPY;
        DeliverToWindow(w, message, 0, reinterpret_cast<std::intptr_t>(&record));
    };
    WindowHandle target = fake.At(x, y);
    // A window that takes no drops still covers those below it; the drag does not fall through.
    if (target != kNoWindow && !(fake.Find(target)->state.flags & kNativeAcceptsDrops)) target = kNoWindow;
    // Goes to the last target, whatever the point given.
    if (step == FakeDragStep::Leave) {
        send(fake.dragTarget, WM_DROP_LEAVE);
        fake.dragTarget = kNoWindow;
        return DROPEFFECT_NONE;
    }
    if (target != fake.dragTarget) {
        send(fake.dragTarget, WM_DROP_LEAVE);
        fake.dragTarget = target;
        if (target == kNoWindow) return DROPEFFECT_NONE;
        send(target, WM_DROP_ENTER);
        // Entering answers for these steps; a drop on a window not yet entered goes on to the drop
        // message below.
        if (step == FakeDragStep::Enter || step == FakeDragStep::Over) return record.effect;
    }
    if (target == kNoWindow) return DROPEFFECT_NONE;
    if (step == FakeDragStep::Drop) {
        send(target, WM_DROP_DROP);
        fake.dragTarget = kNoWindow;
    } else if (step == FakeDragStep::Over) {
        send(target, WM_DROP_OVER);
    }
    return record.effect;
}

// The desktop's own move or resize, so the window is told about it. The size is raised to at least
// 1x1.
void FakeDesktopPlace(WindowHandle window, const ScreenRect& rect) {
    if (!Fake().Find(window)) return;
    const ScreenRect r{rect.x, rect.y, std::max(rect.w, 1), std::max(rect.h, 1)};
    Fake().SetRect(window, r);
    ReportWindowRect(window, r, true);
}

void FakeDesktopMinimize(WindowHandle window) {
    FakeBackend& fake = Fake();
    if (!fake.Find(window)) return;
    fake.Find(window)->state.minimized = true;
    // A minimized window cannot keep the focus, and hears of the loss through the focus messages.
    if (fake.focus == window) fake.SetFocus(kNoWindow);
}

// The event being routed is no longer counted.
std::size_t FakeInputPending() { return Fake().input.size(); }

// Clears input, focus, buttons and the record of destroyed windows. The windows and their stacking
// stay; they leave through Destroy.
void ResetFakeDesktop() {
    FakeBackend& fake = Fake();
    fake.input.clear();
    fake.destroyed.clear();
    fake.focus = fake.hovered = fake.dragTarget = kNoWindow;
    fake.buttons = 0;
    fake.blurOffered = true;
    fake.keepOnScreen = false;
    // Last, because its notification reports blurOffered, which must be restored by then.
    SetFakeComposition(true);
}

void SetFakeComposition(bool on) {
    Fake().composition = on;
    // Blur is reported as available only while composition is on, whatever is offered.
    NotifyFakeCompositionChanged(on, on && Fake().blurOffered);
}

void SetFakeBlurOffered(bool on) {
    Fake().blurOffered = on;
    NotifyFakeCompositionChanged(Fake().composition, Fake().composition && on);
}

}  // namespace platform
