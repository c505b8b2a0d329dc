/*
 * Turns the platform's monitor queries into toolkit rectangles; the cursor variant fetches the
 * pointer position and goes through the point variant, so both choose a monitor by the same
 * nearest-point rule.
 */
#include "gui/toolkit/MonitorRects.h"

#include "platform/Cursor.h"
#include "platform/Monitors.h"

namespace {

void Store(const platform::ScreenRect& s, Rect& out) { out.Set(s.x, s.y, s.w, s.h); }

}  // namespace

void GetMonitorRect(Rect& out, std::int32_t monitor) {
    platform::ScreenRect s;
    platform::GetMonitorByIndex(monitor, s);
    Store(s, out);
}

void GetMonitorRectAtPoint(Rect& out, std::int32_t x, std::int32_t y) {
    Store(platform::MonitorNearestPoint(x, y), out);
}

void GetMonitorRectAtCursor(Rect& out) {
    std::int32_t x = 0, y = 0;
    platform::GetCursorPosition(x, y);
    GetMonitorRectAtPoint(out, x, y);
}
