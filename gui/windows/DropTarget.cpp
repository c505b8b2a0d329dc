/*
 * Hands each drag event to the owner window, subtracting the owner's position as it is at that
 * moment, so the points stay right if the window moves during a drag.
 */
#include "gui/windows/DropTarget.h"

#include "gui/windows/GuiWindow.h"

void WindowDropTarget::OnDragEnter(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y,
                                   std::uint32_t& effect) {
    if (owner_) owner_->DragEnter(data, x - owner_->GetX(), y - owner_->GetY(), keys, effect);
}

void WindowDropTarget::OnDragOver(std::uint32_t keys, std::int32_t x, std::int32_t y, std::uint32_t& effect) {
    if (owner_) owner_->DragOver(x - owner_->GetX(), y - owner_->GetY(), keys, effect);
}

void WindowDropTarget::OnDragLeave() {
    if (owner_) owner_->DragLeave();
}

void WindowDropTarget::OnDrop(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y,
                              std::uint32_t& effect) {
    if (owner_) owner_->Drop(data, x - owner_->GetX(), y - owner_->GetY(), keys, effect);
}

// The new target has no owner, so it ignores drag events until SetOwner is called.
std::unique_ptr<WindowDropTarget> RegisterWindowDropTarget(platform::WindowHandle) {
    // The native window was made accepting drops; its drag messages reach this object through the
    // window's procedure.
    return std::make_unique<WindowDropTarget>();
}

// Accepts an empty pointer, so a second call does nothing. The owner is cleared before the target
// is destroyed.
void RevokeWindowDropTarget(std::unique_ptr<WindowDropTarget>& target, platform::WindowHandle) {
    if (target) target->SetOwner(nullptr);
    target.reset();
}
