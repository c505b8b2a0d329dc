#pragma once

#include <cstdint>
#include <memory>

#include "gui/surface/Rect.h"

// The drawing context that text and vector shapes reach a surface's pixels through. The
// toolkit's own arithmetic works on the rows directly; what needs a font rasteriser or a path
// filler (text drawing and measuring, rounded shapes) goes through this interface, which the
// platform layer implements over the very same rows (a painter on an image that wraps them).

// A surface's pixels as the platform sees them: top row first, rows `stride` bytes apart,
// little-endian ARGB words (not premultiplied).
struct SurfacePixels {
    std::uint32_t* first = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
};

class SurfaceGraphics {
public:
    virtual ~SurfaceGraphics() = default;
    // Limits later drawing to the rectangle, replacing the previous limit.
    virtual void SetClip(const Rect& clip) = 0;
};

// Makes the context over a surface's pixels; null when it cannot. The pixels stay valid and in
// place for the context's whole life (the surface deletes the context before it frees them).
using SurfaceGraphicsMaker = std::unique_ptr<SurfaceGraphics> (*)(const SurfacePixels& pixels);

// Installs the maker: the platform does it once at start, before any window exists, and
// removes it (null) at the very end. Without a maker surfaces have no graphics, and text drawn
// on them is silently not shown. Any thread; the maker itself must be callable from any thread.
void SetSurfaceGraphicsMaker(SurfaceGraphicsMaker maker);
SurfaceGraphicsMaker GetSurfaceGraphicsMaker();
