/*
 * Answers where the desktop's screens are, from Qt's screen list or from a list a test has put in
 * its place. Both lookups take a new list from ListMonitors on each call, so nothing is cached and
 * a change of screens shows in the next call. The test list behind TestMonitors is the only state
 * kept here, and it has no lock.
 */
#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <limits>

namespace platform {
namespace {

// Set only by tests; UI thread only.
std::optional<std::vector<ScreenRect>>& TestMonitors() {
    static std::optional<std::vector<ScreenRect>> monitors;
    return monitors;
}

// Squared distance from the point to the rectangle (0 inside), in 64 bits.
std::int64_t DistanceSquared(const ScreenRect& r, std::int32_t x, std::int32_t y) {
    // The last column inside the rectangle: a screen at x 0 that is 1920 wide ends at 1919, so x
    // 1920 is at distance 1 from it and 0 from a neighbour starting there. Widened before the sum,
    // which could overflow 32 bits.
    const std::int64_t right = std::int64_t{r.x} + r.w - 1;
    const std::int64_t bottom = std::int64_t{r.y} + r.h - 1;
    std::int64_t dx = 0, dy = 0;
    if (x < r.x) dx = std::int64_t{r.x} - x;
    else if (x > right) dx = x - right;
    if (y < r.y) dy = std::int64_t{r.y} - y;
    else if (y > bottom) dy = y - bottom;
    return dx * dx + dy * dy;
}

}  // namespace

std::vector<ScreenRect> ListMonitors() {
    // Tests the optional, not the vector: an empty test list is returned as it is instead of
    // falling through to Qt.
    if (TestMonitors()) return *TestMonitors();
    std::vector<ScreenRect> out;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return out;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        const QRect g = primary->geometry();
        out.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == primary) continue;
        const QRect g = screen->geometry();
        out.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    return out;
}

ScreenRect MonitorNearestPoint(std::int32_t x, std::int32_t y) {
    const std::vector<ScreenRect> monitors = ListMonitors();
    if (monitors.empty()) return kFallbackScreen;
    const ScreenRect* best = &monitors.front();
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const ScreenRect& m : monitors) {
        const std::int64_t d = DistanceSquared(m, x, y);
        // Strictly less, so that among equally near screens the earlier one in the list stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = &m;
        }
    }
    return *best;
}

bool GetMonitorByIndex(std::int32_t index, ScreenRect& out) {
    const std::vector<ScreenRect> monitors = ListMonitors();
    if (index >= 0 && static_cast<std::size_t>(index) < monitors.size()) {
        out = monitors[static_cast<std::size_t>(index)];
        return true;
    }
    out = monitors.empty() ? kFallbackScreen : monitors.front();
    return false;
}

void SetMonitorsForTesting(std::optional<std::vector<ScreenRect>> monitors) { TestMonitors() = std::move(monitors); }

}  // namespace platform
