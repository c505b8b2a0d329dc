/*
 * Stacks widgets vertically and shifts them by offset_, the scroll position, which follows the
 * bar's value. Relayout places the widgets, derives the bar's range from their total height and
 * pulls the offset back when the range shrinks. A wheel turn changes just the bar; OnScroll then
 * takes over the new value and lays the page out again.
 */
#include "app/infobrowser/InfoScrollPage.h"

#include <algorithm>

#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"

void InfoScrollPage::Create(GuiContainer* parent, std::int32_t wheelStep) {
    step_ = wheelStep;
    bar_.SetThickness(kBarWidth);
    bar_.SetTrackWidth(7);
    bar_.SetKnobSize(7);
    bar_.SetBounds(w_ - kBarWidth, 0, kBarWidth, h_);
    bar_.Create(false, ScrollBar::kTrackSoft, this);
    if (parent) parent->AddChild(this);
    // From here on OnSize lays out the stack; before that it just moves the bar.
    created_ = true;
    Relayout();
}

void InfoScrollPage::Destroy() {
    bar_.Destroy();
    for (auto& [element, gap] : stack_) RemoveChild(element);
    stack_.clear();
    offset_ = 0;
    created_ = false;
    Detach();
}

void InfoScrollPage::SetStack(std::vector<std::pair<GuiWidget*, std::int32_t>> stack) {
    for (auto& [element, gap] : stack_) RemoveChild(element);
    stack_ = std::move(stack);
    for (auto& [element, gap] : stack_) AddChild(element);
    Relayout();
}

void InfoScrollPage::Relayout() {
    // The 22 is the left margin of 5 plus the bar's 17.
    const std::int32_t width = std::max(w_ - 22, 0);
    std::int32_t y = 0;
    bool first = true;
    for (auto& [element, gap] : stack_) {
        if (element->IsHidden()) continue;
        // The first element shown starts at the top margin, whatever stands hidden above it.
        y += first ? kTopMargin : gap;
        element->SetBounds(5, y - offset_, width, element->GetHeight());
        // Clips are in the parent's coordinates: the page less its bar, the same for all.
        element->SetClipRect({0, 0, std::max(w_ - kBarWidth, 0), h_});
        y += element->GetHeight();
        first = false;
    }
    contentHeight_ = y;
    // Leaves 5 px below the last element: content of 405 in a height of 300 scrolls by up to 110.
    const std::int32_t range = contentHeight_ + 5 - h_;
    if (range <= 0) {
        bar_.Enable();
        bar_.SetRange(0, 0);
        bar_.SetValue(0, false);
        bar_.Disable();
        if (offset_ != 0) {
            offset_ = 0;
            // The loop above placed the elements with the old offset, so they need a second pass.
            // It ends there because offset_ is now 0.
            Relayout();
        }
        return;
    }
    bar_.Enable();
    bar_.SetRange(0, range);
    bar_.SetProportion(contentHeight_ + 5, h_);
    if (offset_ > range) {
        // An offset of 150 with a range of 110 becomes 110, and the repeated layout then passes
        // this test.
        offset_ = range;
        bar_.SetValue(offset_, false);
        Relayout();
    }
}

void InfoScrollPage::SetScroll(std::int32_t position) {
    const std::int32_t target = std::max(position, 0);
    // Brings the bar's maximum up to date with the current elements before the position is clamped
    // to it. The second Relayout below moves the elements to the result.
    Relayout();
    const std::int32_t clamped = std::min(target, std::max(bar_.Maximum(), 0));
    if (bar_.IsEnabled()) bar_.SetValue(clamped, false);
    offset_ = bar_.IsEnabled() ? clamped : 0;
    Relayout();
    if (GuiWindow* window = TopWindow()) window->Invalidate();
}

void InfoScrollPage::OnSize() {
    bar_.SetBounds(w_ - kBarWidth, 0, kBarWidth, h_);
    if (created_) Relayout();
}

void InfoScrollPage::OnScroll(GuiWidget* child) {
    if (child != &bar_) return;
    if (bar_.Value() == offset_) return;
    offset_ = bar_.Value();
    Relayout();
    if (GuiWindow* window = TopWindow()) window->Invalidate();
    Gui::RequestCursorRefresh();
}

bool InfoScrollPage::MouseMove(std::int32_t x, std::int32_t y) {
    // A child's change ends the container's visit before its own hover is updated; the wheel
    // reads it.
    const bool changed = GuiContainer::MouseMove(x, y);
    // UpdateHover stands first so that it runs even when changed is already true; the other order
    // would skip it.
    return UpdateHover(x, y) || changed;
}

void InfoScrollPage::Wheel(std::int32_t notches) {
    if (!IsHovered() || !bar_.IsEnabled()) return;
    // A positive notch count scrolls towards the top: one notch at a step of 20 takes 100 to 80.
    bar_.SetValue(bar_.Value() - notches * step_);
}
