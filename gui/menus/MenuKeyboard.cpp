#include "gui/menus/MenuWindow.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"

// The keyboard of a menu window: Up and Down move the hover over the enabled text items
// (wrapping), Right or Enter on a submenu item opens it with its first enabled item hovered,
// Enter chooses, Left or Esc in a submenu closes that submenu only, and Esc in the top menu closes
// it with nothing chosen. The keys arrive at the menu of the chain that holds the keyboard.

std::int32_t MenuWindow::NextEnabled(std::int32_t from, std::int32_t step) const {
    const std::int32_t n = model_.Size();
    if (n == 0) return -1;
    const std::int32_t start = from >= 0 && from < n ? from : (step > 0 ? -1 : n);
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t i = ((start + step * k) % n + n) % n;
        const MenuItem& item = model_.Items()[static_cast<std::size_t>(i)];
        if (!item.IsSeparator() && item.enabled) return i;
    }
    return -1;
}

void MenuWindow::HoverFirstEnabled() { SetHover(NextEnabled(-1, 1)); }

bool MenuWindow::OnWmKeyDown(std::uint32_t vk, std::intptr_t) {
    if (Hwnd() == platform::kNoWindow || !IsEnabled()) return false;
    DropClosedChild();
    const bool onItem = hoverIndex_ >= 0 && hoverIndex_ < model_.Size();
    switch (vk) {
        case platform::VK_DOWN:
            SetHover(NextEnabled(hoverIndex_, 1));
            return true;
        case platform::VK_UP:
            SetHover(NextEnabled(hoverIndex_, -1));
            return true;
        case platform::VK_RIGHT:
        case platform::VK_RETURN:
            if (!onItem) return true;
            if (model_.Items()[static_cast<std::size_t>(hoverIndex_)].submenu) {
                if (!child_ || openSubmenu_ != hoverIndex_) {
                    OpenSubmenu(hoverIndex_, true);
                } else {
                    // Opened by hovering: the keyboard goes into it.
                    if (child_->hoverIndex_ < 0) child_->HoverFirstEnabled();
                    platform::SetKeyboardFocus(child_->Hwnd());
                }
            } else if (vk == platform::VK_RETURN) {
                Choose(hoverIndex_);
            }
            return true;
        case platform::VK_LEFT:
        case platform::VK_ESCAPE:
            if (parentMenu_) {
                // Only this submenu closes; its parent keeps the item hovered and takes the keyboard
                // first, so that it stays active. It forgets this window on its next turn.
                if (parentMenu_->Hwnd() != platform::kNoWindow)
                    platform::SetKeyboardFocus(parentMenu_->Hwnd());
                Close();
            } else if (vk == platform::VK_ESCAPE) {
                if (owner_ != platform::kNoWindow) platform::SetKeyboardFocus(owner_);
                Close();
            }
            return true;
        default:
            return false;
    }
}
