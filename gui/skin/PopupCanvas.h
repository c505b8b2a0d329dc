#pragma once

#include <cstdint>

class Canvas;
class GuiWidget;

// The one shared scratch canvas (opaque, drawable) that popups and list views paint into and copy
// to their window, with the widget that last grew it. UI thread only.
namespace Gui {

// The canvas with its clip set to (0, 0, w, h). When owner is not null and the canvas is
// narrower than w, or (while the toolkit runs) lower than h, it is first re-made at exactly
// w x h without alpha and owner becomes its owner. A larger canvas is kept as it is.
Canvas& PopupCanvas(const GuiWidget* owner, std::int32_t w, std::int32_t h);
// Frees the canvas when the widget is its owner (a widget being detached).
void ReleasePopupCanvas(const GuiWidget* widget);
// Frees the canvas and forgets the owner (Gui::Shutdown).
void FreePopupCanvas();
// The widget that last grew the canvas, or null.
const GuiWidget* PopupCanvasOwner();

}  // namespace Gui
