#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace platform {

// Asks the window manager to activate the window as a pager or a taskbar asks it
// (_NET_ACTIVE_WINDOW with the source of a direct user action): it comes out of "show desktop",
// out of its minimise and onto the current workspace, and takes the keyboard. An application's
// own request is weighed against the user's latest input instead, and refused once another
// window has had any; a window hidden by "show desktop" then stays hidden. For requests the user
// made through another process (a second start of the program). UI thread.
void SendUserActivation(xcb_connection_t* connection, std::uint32_t xWindow);

// Whether the window and every window it lies in are mapped (one round trip): false for a window
// the window manager took off the screen by unmapping its frame. True when the server cannot
// say, so that nothing is done on a guess.
bool IsX11WindowViewable(xcb_connection_t* connection, std::uint32_t xWindow);

}  // namespace platform
