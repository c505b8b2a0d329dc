#pragma once

#include "gui/surface/Surface.h"

// A surface whose clip also limits what text and shapes draw through its graphics context: the
// shared back buffer and the widgets' own back buffers are canvases.
class Canvas : public Surface {
public:
    // The surface's clip rule; then, when the graphics context exists, its clip becomes the new
    // clip rectangle (replacing the old one).
    bool SetClipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;

protected:
    // A context made after the clip was set starts at that clip.
    Rect GraphicsClip() const override { return ClipRect(); }
};
