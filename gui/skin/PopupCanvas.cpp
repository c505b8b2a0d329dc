/*
 * Hands out one static canvas and tracks in gOwner the widget whose request last re-created it;
 * both ways of freeing the canvas also clear gOwner.
 */
#include "gui/skin/PopupCanvas.h"

#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"

namespace Gui {
namespace {

// Process-wide; UI thread only.
Canvas& SharedCanvas() {
    static Canvas canvas;
    return canvas;
}
const GuiWidget* gOwner = nullptr;

}  // namespace

Canvas& PopupCanvas(const GuiWidget* owner, std::int32_t w, std::int32_t h) {
    Canvas& canvas = SharedCanvas();
    if (owner && (canvas.Width() < w || (canvas.Height() < h && IsRunning()))) {
        canvas.MakeGdiBacked();
        // Re-creation can also shrink a side: a 300 x 200 canvas asked for 400 x 50 becomes 400 x
        // 50.
        if (canvas.Create(w, h, false)) gOwner = owner;
    }
    canvas.SetClipRect(0, 0, w, h);
    return canvas;
}

void ReleasePopupCanvas(const GuiWidget* widget) {
    if (!widget || widget != gOwner) return;
    SharedCanvas().Free();
    gOwner = nullptr;
}

void FreePopupCanvas() {
    SharedCanvas().Free();
    gOwner = nullptr;
}

const GuiWidget* PopupCanvasOwner() { return gOwner; }

}  // namespace Gui
