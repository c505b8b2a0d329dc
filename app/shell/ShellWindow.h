#pragma once

#include <cstdint>

#include "platform/Messages.h"

// The hidden window that serves the host: published as kShellWindowClass with an empty title, it
// answers the host's commands and play requests, takes a second start's "/shellapp=" request,
// and, as the background run's main window, reports each new track to the host. UI thread.

// Destroys any old one, then makes and publishes the window. False when it cannot be made or
// published (the window is forgotten then).
bool CreateShellWindow();
void DestroyShellWindow();
// kNoWindow when there is none.
platform::WindowHandle ShellWindow();

// The window's procedure (a message window has no default handling: everything else gives 0).
std::intptr_t ShellWindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
