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
// Another process of this user sent the window a message (lParam a RemoteMessageRecord*). It comes
// wrapped so that only windows that expect messages from outside answer them: a peer can never
// reach a window's own messages (close, timers, commands) this way.
inline constexpr std::uint32_t WM_REMOTE_MESSAGE = 0x7E02;

// lParam of WM_COPYDATA: valid only while the window procedure runs.
struct CopyDataRecord {
    std::uint32_t code;
    const void* data;
    std::size_t size;
};

// lParam of WM_REMOTE_MESSAGE: valid only while the window procedure runs.
struct RemoteMessageRecord {
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
};

// A window with no pixels that only receives messages; the calling thread owns it (its messages
// and timers run there, when it pumps). When the owning thread ends, its windows are destroyed.
// Any thread; never fails.
WindowHandle CreateMessageWindow(WindowProc proc);
// Removes the window; pending messages for it are dropped and a send waiting for it returns 0.
// Also withdraws its published name. Meant for the owning thread (a procedure may destroy its own
// window, or another, while it runs).
void DestroyMessageWindow(WindowHandle window);
// Any thread.
bool IsWindowAlive(WindowHandle window);
// True when the window exists and the calling thread owns it. Any thread.
bool IsWindowOnCurrentThread(WindowHandle window);

// Queues a message for the window's thread; callable from any thread. A thread waiting in
// WaitForMessages wakes for it; otherwise the window's thread finds it on its next pump. False
// when the window is gone.
bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// On the window's own thread: calls its procedure at once. From another thread: queues it and
// waits until the window's thread has run it (the thread must be pumping); while it waits, the
// calling thread runs messages that other threads send to its own windows.
// 0 when the window is gone, or is destroyed before its thread ran the message.
std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Runs, in order, every message that was pending for the calling thread when the call began
// (those that procedures post meanwhile wait for the next pump), then the timers that are due,
// then lets Qt handle its pending events when a Qt application exists and this is its thread.
// Never blocks. No lock is held while a procedure runs: procedures may post, send, create and
// destroy windows, and pump again.
void PumpMessages();

// True when messages wait for the calling thread's windows. The calling thread.
bool HasPendingMessages();

// Blocks the calling thread until it has something to do: a message posted or sent to its
// windows, one of its timers due, an event of the desktop for it (the Qt application's thread:
// input, window changes, Qt's own timers and posted events), or the clock at `untilMs` (NowMs),
// whichever comes first; returns at once when one of these holds already. The loops that pump run
// it between their rounds instead of a short sleep, so that an idle thread sleeps until the next
// message or the next due tick. Events of the desktop that arrive meanwhile are handled by Qt
// inside the wait, as PumpMessages would. With a test clock (SetClockForTesting) it sleeps 1 ms:
// time then moves only when the test moves it. The calling thread.
void WaitForMessages(std::uint64_t untilMs);

// Timers: the window's procedure receives WM_TIMER with wParam = id, lParam 0, every intervalMs
// (at least 1) while the window exists, measured with NowMs and checked each time the window's
// thread pumps. A timer that fell several intervals behind fires once. Setting an existing id
// restarts it. Any thread; SetTimer is false when the window is gone.
bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t intervalMs);
void KillTimer(WindowHandle window, std::uintptr_t id);

}  // namespace platform
