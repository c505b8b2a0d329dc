#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// Windows as the rest of the program sees them: a handle and a window procedure that runs on the
// thread that created the window (the UI thread). Handles are never reused within a process.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

using WindowProc =
    std::function<std::intptr_t(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;

// Message numbers the layer itself delivers; the program's own live at 0x7F00 and above.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_USER = 0x0400;
// Another process of this user asked for the window to come to the front.
inline constexpr std::uint32_t WM_ACTIVATE_REQUEST = 0x7E01;

// lParam of WM_COPYDATA: valid only while the window procedure runs.
struct CopyDataRecord {
    std::uint32_t code;
    const void* data;
    std::size_t size;
};

// A window with no pixels that only receives messages. Call on the UI thread.
WindowHandle CreateMessageWindow(WindowProc proc);
// Removes the window; pending messages for it are dropped. Also withdraws its published name.
void DestroyMessageWindow(WindowHandle window);
bool IsWindowAlive(WindowHandle window);

// Queues a message for the window's thread; callable from any thread. False when the window is gone.
bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// On the window's own thread: calls its procedure at once. From another thread: queues it and
// waits until the window's thread has run it (the thread must be pumping). 0 when the window is gone.
std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Runs every message pending for the calling thread, then lets Qt handle its pending events
// when a Qt application exists. Never blocks.
void PumpMessages();

// Timers: WM_TIMER with wParam = id is posted to the window every intervalMs while it exists,
// checked each time the window's thread pumps. Setting an existing id restarts it.
bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t intervalMs);
void KillTimer(WindowHandle window, std::uintptr_t id);

}  // namespace platform
