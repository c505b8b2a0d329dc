#pragma once

#include <cstdint>

#include "platform/Messages.h"

// The hub: a hidden window that exists for the whole of a windowed run. It is the main window that
// workers post WM_APP_NOTIFY to, the window the popup menus post their WM_APP_COMMAND to, the
// window a second instance finds by class and title to hand over its argument, and it carries the
// 40 ms timer that drives the toolkit's tick. It draws nothing. UI thread only.
class AppMessageWindow {
public:
    // Destroys an earlier hub, makes the window, publishes it under "KELVARO_BASE_CLASS" /
    // "KELVARO" and starts timer 0 at 40 ms. False when the window cannot be made (the run goes
    // on without a hub: no timer, and posts to the main window go nowhere).
    static bool Create();
    // Stops the timer and removes the window (and its published name). Harmless without a hub.
    static void Destroy();
    // The hub's window; kNoWindow while there is none.
    static platform::WindowHandle Handle();

    // The hub's message handling (see the .cpp for the order). Returns the message's result:
    // 1 for a copy-data block that was taken, 0 otherwise.
    static std::intptr_t HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
};

// The hub's timer: id 0, every 40 ms.
inline constexpr std::uintptr_t kHubTimerId = 0;
inline constexpr std::uint32_t kHubTimerMs = 40;

// Private to the process: posted to the main window when a radio start was refused; the
// identifiers wait in RadioRefusedReport's queue (a window message never carries the text, so a
// sender never waits for the UI thread and no other process can make the hub delete a radio).
inline constexpr std::uint32_t WM_APP_RADIO_REFUSED = 0x7F04;

// Private to the process: posted by the hub to itself when a second start handed over a path; the
// paths wait in HandedOverPaths' queue.
inline constexpr std::uint32_t WM_APP_HANDED_OVER_PATHS = 0x7F05;
