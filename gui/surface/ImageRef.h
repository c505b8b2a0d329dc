#pragma once

#include "gui/surface/Rect.h"

class Surface;

// One sub-rectangle of a surface, such as one cell of a skin bitmap. The surface is not owned.
struct ImageRef {
    Surface* image = nullptr;
    Rect rect;

    bool IsSet() const { return image != nullptr; }
    // Sets the image's clip to the rectangle and returns the image (null when unset); the caller
    // then draws it with any surface-drawing operation, whose source region is that clip.
    Surface* Select() const;
};

// The surface with its current clip rectangle.
void MakeImageRef(Surface& surface, ImageRef* out);
