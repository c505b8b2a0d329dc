#pragma once

namespace platform {

// True when an X11 display answers and a compositing manager owns the selection _NET_WM_CM_S0
// (screen 0). False without a display or when the display cannot be reached. Asks the server each
// time (one round trip); callers remember the answer. Any thread.
bool IsCompositionAvailable();

}  // namespace platform
