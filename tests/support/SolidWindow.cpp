/*
 * Fills the window's back buffer with one colour and presents it, premultiplied by its alpha first
 * when layered.
 */
#include "tests/support/SolidWindow.h"

#include "platform/window/NativeWindow.h"

void SolidWindow::Paint() {
    dirty_ = false;
    if (Hwnd() == platform::kNoWindow) return;
    Canvas& b = BackBuffer(true);
    b.Fill(argb_);
    if (IsLayered()) {
        b.Premultiply();
        PresentLayered(b, *this);
    } else {
        PresentBlt(b, *this, 0, 0, GetWidth(), GetHeight());
    }
}
