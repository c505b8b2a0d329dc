/*
 * Passes each accepted clip on to an existing graphics context; a rejected one never reaches it.
 */
#include "gui/surface/Canvas.h"

bool Canvas::SetClipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (!Surface::SetClipRect(x, y, w, h)) return false;
    if (SurfaceGraphics* graphics = ExistingGraphics()) graphics->SetClip(ClipRect());
    return true;
}
