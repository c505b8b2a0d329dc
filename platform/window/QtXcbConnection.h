#pragma once

struct xcb_connection_t;

namespace platform {

// The Qt application's own connection to its X server; null without a Qt application or off X11.
// UI thread.
xcb_connection_t* QtXcbConnection();

}  // namespace platform
