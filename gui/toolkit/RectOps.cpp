/*
 * Overlap, clipping and placement arithmetic for rectangles held as 32-bit starts and lengths.
 * Sums made here are widened to 64 bits before they are compared or halved, so a far edge past the
 * 32-bit range does not wrap. Clipping runs one axis at a time through a shared span routine, and
 * the keep-on-monitor move picks its monitor by the rectangle's centre.
 */
#include "gui/toolkit/RectOps.h"

#include "gui/toolkit/MonitorRects.h"

namespace {

// One axis of a rectangle: start and length, with the end computed in 64 bits.
bool ClipSpan(std::int32_t& start, std::int32_t& length, std::int32_t otherStart, std::int32_t otherLength) {
    const std::int64_t end = std::int64_t{start} + length;
    const std::int64_t otherEnd = std::int64_t{otherStart} + otherLength;
    if (start >= otherStart && end <= otherEnd) return true;
    if (start >= otherEnd || otherStart >= end) return false;
    // Start 5, length 10 against start 8, length 20: the ends are 15 and 28, so the span becomes
    // start 8, length 7.
    const std::int64_t newEnd = end < otherEnd ? end : otherEnd;
    const std::int64_t newStart = start > otherStart ? start : otherStart;
    start = static_cast<std::int32_t>(newStart);
    length = static_cast<std::int32_t>(newEnd - newStart);
    return length > 0;
}

// Any of b's corners pulled one pixel inward inside a.
bool InnerCornerInside(const Rect& a, const Rect& b) {
    const std::int64_t left = std::int64_t{b.x} + 1;
    const std::int64_t top = std::int64_t{b.y} + 1;
    // With x 10 and w 5 the last column is 14, so one pixel inward is 10 + 5 - 2 = 13.
    const std::int64_t right = std::int64_t{b.x} + b.w - 2;
    const std::int64_t bottom = std::int64_t{b.y} + b.h - 2;
    auto inside = [&a](std::int64_t px, std::int64_t py) {
        return a.x <= px && px < a.Right() && a.y <= py && py < std::int64_t{a.y} + a.h;
    };
    return inside(left, top) || inside(right, top) || inside(left, bottom) || inside(right, bottom);
}

}  // namespace

bool RectOverlaps(const Rect& a, const Rect& b) { return InnerCornerInside(a, b) || InnerCornerInside(b, a); }

bool RectClipX(Rect& a, const Rect& b) { return ClipSpan(a.x, a.w, b.x, b.w); }

bool RectClipY(Rect& a, const Rect& b) { return ClipSpan(a.y, a.h, b.y, b.h); }

// When the vertical clip fails, a may already have been cut horizontally, so false does not mean a
// is unchanged.
bool RectIntersect(Rect& a, const Rect& b) { return RectClipX(a, b) && RectClipY(a, b); }

void RectCenterIn(Rect& r, const Rect& outer) {
    // A rectangle wider than outer gets a negative offset: widths 100 and 131 give -31 / 2 = -15.
    r.x = static_cast<std::int32_t>(outer.x + (std::int64_t{outer.w} - r.w) / 2);
    r.y = static_cast<std::int32_t>(outer.y + (std::int64_t{outer.h} - r.h) / 2);
}

void RectMonitorRect(const Rect& r, Rect& out) {
    GetMonitorRectAtPoint(out, static_cast<std::int32_t>(r.x + std::int64_t{r.w} / 2),
                          static_cast<std::int32_t>(r.y + std::int64_t{r.h} / 2));
}

void RectKeepOnMonitor(Rect& r) {
    Rect m;
    RectMonitorRect(r, m);
    if (r.x < m.x) r.x = m.x;
    if (r.y < m.y) r.y = m.y;
    // Tested after the left edge so that this side wins: width 1200 on a monitor at 0 of width
    // 1000 ends at x = -200.
    if (r.Right() > m.Right()) r.x = static_cast<std::int32_t>(m.Right() - r.w);
    if (std::int64_t{r.y} + r.h > std::int64_t{m.y} + m.h) r.y = static_cast<std::int32_t>(std::int64_t{m.y} + m.h - r.h);
}
