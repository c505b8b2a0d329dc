#pragma once

struct xcb_connection_t;

namespace platform {

// True when an X11 display answers and a compositing manager owns the selection _NET_WM_CM_S0
// (screen 0). False without a display or when the display cannot be reached. Asks the server each
// time (one round trip); callers remember the answer. Any thread.
bool IsCompositionAvailable();
// The same question on a connection the caller holds (the program's own display connection): two
// round trips and no new connection. False for a null or broken connection. The connection's
// thread rules apply (xcb itself is thread-safe).
bool IsCompositionAvailableOn(xcb_connection_t* connection);

}  // namespace platform
