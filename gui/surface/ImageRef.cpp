/*
 * Converts between a stored cell rectangle and a surface's clip, in both directions; Select leaves
 * that clip set.
 */
#include "gui/surface/ImageRef.h"

#include "gui/surface/Surface.h"

Surface* ImageRef::Select() const {
    if (!image) return nullptr;
    image->SetClipRect(rect.x, rect.y, rect.w, rect.h);
    return image;
}

void MakeImageRef(Surface& surface, ImageRef* out) {
    out->image = &surface;
    surface.GetClipRect(&out->rect);
}
