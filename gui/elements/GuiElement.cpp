/*
 * Stores a position and a size, and calls OnSize after the new values are in place. The
 * single-axis size setters go through the virtual SetSize, so an override of it sees them too.
 */
#include "gui/elements/GuiElement.h"

namespace {

std::int32_t NonNegative(std::int32_t v) { return v < 0 ? 0 : v; }

}  // namespace

void GuiElement::SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    x_ = x;
    y_ = y;
    // Compared after clamping and before the old size is overwritten: -5 on a width of 0 is no
    // change.
    const bool sized = NonNegative(w) != w_ || NonNegative(h) != h_;
    w_ = NonNegative(w);
    h_ = NonNegative(h);
    if (sized) OnSize();
}

void GuiElement::Move(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
}

void GuiElement::SetX(std::int32_t x) { x_ = x; }

void GuiElement::SetY(std::int32_t y) { y_ = y; }

void GuiElement::SetSize(std::int32_t w, std::int32_t h) {
    const bool sized = NonNegative(w) != w_ || NonNegative(h) != h_;
    w_ = NonNegative(w);
    h_ = NonNegative(h);
    if (sized) OnSize();
}

void GuiElement::SetWidth(std::int32_t w) { SetSize(w, h_); }

void GuiElement::SetHeight(std::int32_t h) { SetSize(w_, h); }

void GuiElement::GetRect(Rect& out) const { out.Set(x_, y_, w_, h_); }
