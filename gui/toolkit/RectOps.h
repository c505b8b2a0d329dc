#pragma once

#include <cstdint>

#include "gui/surface/Rect.h"

// The tests and moves of the toolkit's rectangle beyond what Rect itself holds.

// True when any of b's four corners pulled one pixel inward lies inside a, or any of a's pulled
// the same way lies inside b. Rectangles that only share an edge do not overlap, nor do two
// crossing like a plus sign with no corner inside the other.
bool RectOverlaps(const Rect& a, const Rect& b);

// Per axis: a span already inside b's is kept (true); one that does not meet b's fails and
// stays as it was; otherwise it is cut to b's end and raised to b's start, passing when its
// length stays positive.
bool RectClipX(Rect& a, const Rect& b);
bool RectClipY(Rect& a, const Rect& b);

// a becomes a ∩ b, horizontally first, vertically only when that left something; false when
// the result is empty.
bool RectIntersect(Rect& a, const Rect& b);

// Centres r in outer (integer halves truncated toward zero); the size is kept.
void RectCenterIn(Rect& r, const Rect& outer);

// The whole rectangle of the monitor nearest r's centre (x + w / 2, y + h / 2). UI thread.
void RectMonitorRect(const Rect& r, Rect& out);

// Moves r onto the monitor of its centre: not left of or above the monitor, and not beyond its
// right or bottom edge; a rectangle larger than the monitor ends aligned to its right and bottom
// edges. The size is kept. UI thread.
void RectKeepOnMonitor(Rect& r);
