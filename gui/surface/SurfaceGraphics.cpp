#include "gui/surface/SurfaceGraphics.h"

#include <atomic>

namespace {

// Process-wide, like the graphics library start it stands in for.
std::atomic<SurfaceGraphicsMaker> gMaker{nullptr};

}  // namespace

void SetSurfaceGraphicsMaker(SurfaceGraphicsMaker maker) { gMaker.store(maker, std::memory_order_release); }

SurfaceGraphicsMaker GetSurfaceGraphicsMaker() { return gMaker.load(std::memory_order_acquire); }
