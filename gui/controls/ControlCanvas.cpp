/*
 * Finds the canvas and the visible area a control may paint in, and narrows a surface's clip for
 * the length of a scope. An empty area from WidgetPaintClip leaves ClipScope inactive, which tells
 * the control to draw nothing.
 */
#include "gui/controls/ControlCanvas.h"

#include "gui/toolkit/RectOps.h"
#include "gui/windows/GuiWindow.h"

Canvas* ControlCanvas(const GuiWidget& widget) {
    GuiWindow* window = widget.TopWindow();
    if (!window) return nullptr;
    return &window->BackBuffer(false);
}

ClipScope::ClipScope(Surface& surface, const Rect& clip) : surface_(surface), saved_(surface.ClipRect()) {
    Rect narrowed = clip;
    // The new clip stays inside the one the caller had set (a partial repaint's area).
    if (!RectIntersect(narrowed, saved_)) return;
    active_ = surface.SetClipRect(narrowed.x, narrowed.y, narrowed.w, narrowed.h);
}

ClipScope::~ClipScope() {
    if (saved_.w > 0 && saved_.h > 0) surface_.SetClipRect(saved_.x, saved_.y, saved_.w, saved_.h);
}

// Clipped away entirely, the widget yields a zero-sized rectangle at its own position.
Rect WidgetPaintClip(const GuiWidget& widget) {
    Rect area = widget.AbsoluteRect();
    Rect clip;
    if (widget.AbsoluteClipRect(clip)) {
        Rect narrowed = area;
        if (RectIntersect(narrowed, clip)) return narrowed;
        return Rect{area.x, area.y, 0, 0};
    }
    return area;
}
