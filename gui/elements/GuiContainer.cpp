/*
 * Passes painting and mouse input on to a list of children it does not own. Walks that call into
 * children's handlers go over a copy of the list and ask HasChild before touching each entry,
 * because a handler may remove or destroy siblings; HasChild compares pointers only, so asking
 * about a destroyed child is harmless. A press stops at the first child that takes it, which is
 * stored in captured_ and receives the release. List order therefore matters: where children
 * overlap, later ones paint on top, but earlier ones are offered a press first.
 */
#include "gui/elements/GuiContainer.h"

#include <algorithm>

GuiContainer::~GuiContainer() {
    // The parent pointers are cleared directly, since RemoveChild would erase from the list during
    // the walk. Children that outlive the container then find no parent when they detach.
    for (GuiWidget* child : children_) child->parent_ = nullptr;
    children_.clear();
    captured_ = nullptr;
}

bool GuiContainer::HasChild(const GuiWidget* child) const {
    return std::find(children_.begin(), children_.end(), child) != children_.end();
}

void GuiContainer::AddChild(GuiWidget* child) {
    if (!child || child == this || HasChild(child)) return;
    // Must come before parent_ is set below: RemoveChild clears it, and would wipe out the new
    // parent.
    if (child->parent_) child->parent_->RemoveChild(child);
    children_.push_back(child);
    child->parent_ = this;
}

void GuiContainer::RemoveChild(GuiWidget* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    if (captured_ == child) captured_ = nullptr;
}

void GuiContainer::Paint() {
    if (hidden_) return;
    // A child may detach others while painting: walk a copy.
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children) {
        if (!HasChild(child) || child->IsHidden()) continue;
        // With false, the base version draws nothing, as the parent's background is already there;
        // an override may still draw its own.
        child->PaintBackground(false);
        child->Paint();
    }
}

void GuiContainer::PaintAlpha() {
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children)
        if (HasChild(child) && child->IsVisible()) child->PaintAlpha();
}

bool GuiContainer::MouseMove(std::int32_t x, std::int32_t y) {
    // 1. Every child sees the move, as at the window: one move may take the pointer out of one
    //    child and straight into another, in either order of the list, and the one entered must
    //    see it arrive, or a click there right after would find nothing hovered.
    const std::vector<GuiWidget*> children = children_;
    // The return statement tests this last, so UpdateHover runs even when a child has changed.
    bool changed = false;
    for (GuiWidget* child : children) {
        if (!HasChild(child)) continue;
        // Into the child's own coordinates: x 50 over a child at 20 becomes 30. Values outside its
        // size are passed on too, as they are what ends its hover.
        const std::int32_t cx = x - child->GetX();
        const std::int32_t cy = y - child->GetY();
        child->SetMousePosition(cx, cy);
        if (child->IsEnabled() && child->IsVisible() && child->MouseMove(cx, cy)) {
            // A container child has already redrawn its own changed children inside MouseMove.
            if (!(child->Flags() & kElementContainer)) child->Redraw();
            changed = true;
        }
    }
    // 2.
    return UpdateHover(x, y) || changed;
}

bool GuiContainer::ShowsHandCursor() const {
    for (const GuiWidget* child : children_)
        if (child->IsEnabled() && child->IsVisible() && child->ShowsHandCursor()) return true;
    return false;
}

bool GuiContainer::MouseLeave() {
    bool changed = false;
    const std::vector<GuiWidget*> children = children_;
    // Joined with |=, which does not short-circuit, so the remaining children are told even after
    // one reports a change.
    for (GuiWidget* child : children)
        if (HasChild(child) && child->IsEnabled() && child->IsVisible()) changed |= child->MouseLeave();
    changed |= hovered_;
    hovered_ = false;
    return changed;
}

// A child whose press returns false lets the next one in the list try.
template <typename Press>
bool GuiContainer::PressChildren(Press press) {
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children) {
        if (!HasChild(child) || !child->IsEnabled() || !child->IsVisible()) continue;
        if (press(child)) {
            // The press may have removed or destroyed the child; capturing it then would leave a
            // dangling pointer. The press still counts as taken.
            if (HasChild(child)) captured_ = child;
            return true;
        }
    }
    return false;
}

bool GuiContainer::LButtonDown() {
    return PressChildren([](GuiWidget* child) { return child->LButtonDown(); });
}

bool GuiContainer::RButtonDown() {
    return PressChildren([](GuiWidget* child) { return child->RButtonDown(); });
}

void GuiContainer::LButtonUp() {
    GuiWidget* child = captured_;
    if (!child || !HasChild(child)) return;
    // Dropped before the call, because the child's handler may close the dialog or remove the
    // child.
    captured_ = nullptr;
    child->LButtonUp();
}

void GuiContainer::RButtonUp() {
    GuiWidget* child = captured_;
    if (!child || !HasChild(child)) return;
    captured_ = nullptr;
    child->RButtonUp();
}

bool GuiContainer::DoubleClick() {
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children)
        if (HasChild(child) && child->IsEnabled() && child->IsVisible() && child->DoubleClick()) return true;
    return false;
}

// Unlike a press, the wheel reaches every enabled, visible child, with no hover test here.
void GuiContainer::Wheel(std::int32_t notches) {
    const std::vector<GuiWidget*> children = children_;
    for (GuiWidget* child : children)
        if (HasChild(child) && child->IsEnabled() && child->IsVisible()) child->Wheel(notches);
}
