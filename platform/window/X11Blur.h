#pragma once

#include <cstdint>
#include <vector>

#include "platform/Monitors.h"

namespace platform {

// Sets or removes the blur-behind request of an X11 window (the _KDE_NET_WM_BLUR_BEHIND_REGION
// property, which compositors with a blur effect read; an empty region means the whole window).
// Uses a connection of its own to the display of DISPLAY, made on first use. Does nothing
// without a display. UI thread.
void SetX11BlurRequest(std::uint32_t xWindow, bool enable, const std::vector<ScreenRect>& region);

// Whether a blur effect of the compositor announces itself: compositors that blur behind the
// windows that ask put the request's property name on the root window of the screen. Asks the
// server (one round trip); false without a display. UI thread.
bool IsX11BlurEffectAnnounced();

}  // namespace platform
