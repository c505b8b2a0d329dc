#pragma once

#include <cstdint>

#include "gui/surface/Rect.h"

// Monitor rectangles for the toolkit: always the whole monitor, never the area that panels
// leave free. These never fail: without a display the fallback screen stands in. UI thread.

// A monitor by its index among the system's monitors (0 is the primary one); an unknown index
// gives the primary monitor.
void GetMonitorRect(Rect& out, std::int32_t monitor);
// The monitor nearest the point.
void GetMonitorRectAtPoint(Rect& out, std::int32_t x, std::int32_t y);
// The monitor nearest the mouse pointer.
void GetMonitorRectAtCursor(Rect& out);
