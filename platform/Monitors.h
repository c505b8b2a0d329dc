#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A monitor's whole rectangle in desktop pixels (the full screen, not the area left free by
// panels): left, top, width, height.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What stands in for the screen when no monitor is known (no display, or a monitor index that
// does not exist): the primary monitor, else 1024 x 768 at the origin.
inline constexpr ScreenRect kFallbackScreen{0, 0, 1024, 768};

// Every monitor, the primary one first. Empty when there is no display. UI thread.
std::vector<ScreenRect> ListMonitors();

// The monitor nearest the point: the one that contains it, else the one at the smallest
// distance (the first of equals). Never fails: kFallbackScreen without monitors. UI thread.
ScreenRect MonitorNearestPoint(std::int32_t x, std::int32_t y);

// The monitor of that index in ListMonitors' order; false, with the primary monitor (or
// kFallbackScreen) in `out`, when there is none. UI thread.
bool GetMonitorByIndex(std::int32_t index, ScreenRect& out);

// Tests: replaces the system's monitors with these (an empty list: no monitor at all);
// std::nullopt returns to the system's. UI thread.
void SetMonitorsForTesting(std::optional<std::vector<ScreenRect>> monitors);

}  // namespace platform
