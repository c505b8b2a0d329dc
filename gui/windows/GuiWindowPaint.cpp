/*
 * Draws a window into its back buffer in layers (body, children, overlay), then hands the pixels
 * to the native window. Layered windows go through PresentLayered, which also passes their
 * position and size; others go through PresentBlt, unless openAnimation_ is set.
 */
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"
#include "platform/window/NativeWindow.h"

void GuiWindow::Paint() {
    // Cleared before drawing, so a mark set while painting is not wiped out.
    dirty_ = false;
    if (hwnd_ == platform::kNoWindow || hidden_ || !platform::IsNativeWindowVisible(hwnd_) ||
        platform::IsNativeWindowMinimized(hwnd_))
        return;
    painting_ = true;
    Canvas& buffer = BackBuffer(true);
    PaintBackground(false);
    PaintChildren();
    PaintOverlay();
    painting_ = false;
    // A child's painting may have closed the window, so the handle is read again before
    // presenting.
    if (hwnd_ == platform::kNoWindow) return;
    if (IsLayered()) PresentLayered(buffer, *this);
    else if (openAnimation_ == 0) PresentBlt(buffer, *this, 0, 0, w_, h_);
}

void GuiWindow::PaintBackground(bool) {
    Canvas& buffer = BackBuffer(false);
    buffer.SetColor(Theme::BodyColor(false));
    buffer.Fill(Theme::BodyColor(false));
}

void GuiWindow::PaintChildren() { GuiContainer::Paint(); }

void GuiWindow::PaintOverlay() {
    if (shade_ == 0) return;
    Canvas& buffer = BackBuffer(false);
    // shade_ replaces the alpha byte of the body colour: 128 puts 0x80 above the unchanged RGB.
    buffer.SetColor((Theme::BodyColor(false) & 0x00FFFFFFu) | (std::uint32_t{shade_} << 24));
    buffer.FillRect(0, 0, w_, h_);
}

void PresentBlt(Surface& buffer, GuiWindow& window, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (window.Hwnd() == platform::kNoWindow || buffer.IsEmpty()) return;
    buffer.MakeGdiBacked();
    platform::PresentWindowPart(window.Hwnd(), buffer.Row(0), buffer.Stride(), buffer.Width(), buffer.Height(), x, y, w, h);
    if (!window.presented_) window.NoteRaised();  // shown now, on top of its layer
    window.presented_ = true;
}

void PresentLayered(Surface& buffer, GuiWindow& window) {
    if (window.Hwnd() == platform::kNoWindow || buffer.IsEmpty()) return;
    buffer.MakeGdiBacked();
    // Limited to the buffer, so no pixels are read beyond it when the window is larger.
    const std::int32_t w = std::min(window.GetWidth(), buffer.Width());
    const std::int32_t h = std::min(window.GetHeight(), buffer.Height());
    platform::PresentLayeredWindow(window.Hwnd(), window.GetX(), window.GetY(), w, h, buffer.Row(0), buffer.Stride());
    if (!window.presented_) window.NoteRaised();  // shown now, on top of its layer
    window.presented_ = true;
}
