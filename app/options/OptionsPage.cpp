/*
 * Gives the option pages their shared life cycle, painting and mouse handling. Mouse events go to
 * the child controls first and then to the item that HitTest finds, with the hovered item kept in
 * hoveredItem_ for Draw. A change asks the top window to repaint rather than painting at once.
 */
#include "app/options/OptionsPage.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/windows/GuiWindow.h"

void OptionsPage::Create(GuiContainer* parent) {
    // Clears what an earlier Create left, so calling it twice does not build the controls twice.
    Destroy();
    hidden_ = true;
    if (parent) parent->AddChild(this);
    CreateControls();
}

void OptionsPage::Destroy() {
    DestroyControls();
    hoveredItem_ = -1;
    Detach();
}

void OptionsPage::Changed() {
    if (GuiWindow* window = TopWindow()) window->Invalidate();
}

void OptionsPage::ClickAt(std::int32_t x, std::int32_t y) {
    const std::int32_t item = HitTest(x, y);
    if (item < 0) return;
    Click(item);
    Changed();
}

void OptionsPage::Paint() {
    if (hidden_) return;
    if (Canvas* canvas = ControlCanvas(*this)) {
        const Rect r = AbsoluteRect();
        ClipScope clip(*canvas, r);
        if (clip.active()) Draw(*canvas, r.x, r.y);
    }
    // Children are painted after the page's own drawing and so lie on top of it.
    GuiContainer::Paint();
}

bool OptionsPage::MouseMove(std::int32_t x, std::int32_t y) {
    const bool childChanged = GuiContainer::MouseMove(x, y);
    const std::int32_t item = Inside(x, y) ? HitTest(x, y) : -1;
    if (item != hoveredItem_) {
        hoveredItem_ = item;
        Changed();
        return true;
    }
    return childChanged;
}

bool OptionsPage::MouseLeave() {
    // The container's call stands first so that it runs even when an item is hovered; the other
    // way round, the || would skip it.
    const bool changed = GuiContainer::MouseLeave() || hoveredItem_ >= 0;
    if (hoveredItem_ >= 0) {
        hoveredItem_ = -1;
        Changed();
    }
    return changed;
}

bool OptionsPage::LButtonDown() {
    if (GuiContainer::LButtonDown()) return true;
    if (!Inside(MouseX(), MouseY())) return false;
    ClickAt(MouseX(), MouseY());
    return false;
}
