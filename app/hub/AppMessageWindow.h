#pragma once

#include <cstdint>

#include "platform/Messages.h"

// The hub: a hidden window that exists for the whole of a windowed run. It is the main window
// that workers post to, and the window a second instance finds by class and title to hand over
// its argument. UI thread only.
class AppMessageWindow {
public:
    // Destroys an earlier hub, makes the window and publishes it. False when it cannot be made
    // (the run goes on without a hub).
    static bool Create();
    static void Destroy();
    static platform::WindowHandle Handle();

    static std::intptr_t HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
};
