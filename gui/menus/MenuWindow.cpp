#include "gui/menus/MenuWindow.h"

#include "core/services/AppMessages.h"
#include "gui/toolkit/MonitorRects.h"
#include "gui/toolkit/RectOps.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"

namespace {

// Whether the window, or a window it owns directly or further down, holds the keyboard.
bool HoldsFocus(platform::WindowHandle window) {
    return platform::IsNativeWindowOwnedBy(platform::GetKeyboardFocus(), window);
}

}  // namespace

MenuWindow::MenuWindow() {
    flags_ |= kElementPopup;
    topmost_ = true;
    // A menu is as large as its rows: a single separator is 9 px high, and a long menu may be
    // taller than a dialog's maximum.
    SetMinSize(1, 1);
    SetMaxSize(0, 0);
}

MenuWindow::~MenuWindow() { Close(); }

bool MenuWindow::Open(const PopupMenu& menu, platform::WindowHandle ownerHwnd,
                      platform::WindowHandle notifyHwnd) {
    if (Hwnd() != platform::kNoWindow) Close();
    model_.CopyFrom(menu);
    model_.Layout();
    if (model_.IsEmpty()) return false;
    hoverIndex_ = -1;
    openSubmenu_ = -1;
    chosen_ = false;
    chosenId_ = -1;
    wasActive_ = false;
    waitedTicks_ = 0;
    openTicks_ = 0;
    closePosted_ = false;
    Rect r{x_, y_, model_.Width(), model_.Height()};
    RectKeepOnMonitor(r);
    SetBounds(r.x, r.y, r.w, r.h);
    if (!DialogWindow::Create(ownerHwnd)) {
        Close();
        return false;
    }
    platform::SetKeyboardFocus(Hwnd());
    owner_ = ownerHwnd;
    notify_ = notifyHwnd;
    return true;
}

void MenuWindow::Close() {
    const bool wasOpen = Hwnd() != platform::kNoWindow;
    model_.Clear();
    hoverIndex_ = -1;
    openSubmenu_ = -1;
    DeleteChild();
    DialogWindow::Destroy();
    if (wasOpen && chosen_ && notify_ != platform::kNoWindow) platform::SetKeyboardFocus(notify_);
}

std::int32_t MenuWindow::RowY(std::int32_t index) const {
    std::int32_t y = 0;
    const std::vector<MenuItem>& items = model_.Items();
    for (std::int32_t i = 0; i < index && i < model_.Size(); ++i)
        y += items[static_cast<std::size_t>(i)].IsSeparator() ? PopupMenu::kSeparatorHeight
                                                              : PopupMenu::kTextRowHeight;
    return y;
}

std::int32_t MenuWindow::ItemAtY(std::int32_t y) const {
    std::int32_t top = 0;
    const std::vector<MenuItem>& items = model_.Items();
    for (std::int32_t i = 0; i < model_.Size(); ++i) {
        const MenuItem& item = items[static_cast<std::size_t>(i)];
        const std::int32_t h = item.IsSeparator() ? PopupMenu::kSeparatorHeight : PopupMenu::kTextRowHeight;
        if (y >= top && y < top + h) return !item.IsSeparator() && item.enabled ? i : -1;
        top += h;
    }
    return -1;
}

MenuWindow* MenuWindow::TopMenu() {
    MenuWindow* top = this;
    while (top->parentMenu_) top = top->parentMenu_;
    return top;
}

void MenuWindow::DeleteChild() {
    openSubmenu_ = -1;
    if (!child_) return;
    // Destroying the window that holds the keyboard would leave no window of the chain active,
    // and this one would close too.
    if (HoldsFocus(child_->Hwnd()) && Hwnd() != platform::kNoWindow) platform::SetKeyboardFocus(Hwnd());
    child_->Close();
    child_.reset();
    Invalidate();
}

void MenuWindow::DropClosedChild() {
    if (!child_ || child_->Hwnd() != platform::kNoWindow) return;
    child_.reset();
    openSubmenu_ = -1;
    Invalidate();
}

void MenuWindow::OpenSubmenu(std::int32_t index, bool hoverFirst) {
    DeleteChild();
    if (index < 0 || index >= model_.Size()) return;
    const MenuItem& item = model_.Items()[static_cast<std::size_t>(index)];
    if (!item.submenu || item.submenu->IsEmpty() || Hwnd() == platform::kNoWindow) return;
    PopupMenu sub;
    sub.CopyFrom(*item.submenu);
    sub.Layout();
    // Beside this window at the item's row; to the left when it would pass the monitor's right edge.
    std::int32_t x = x_ + w_;
    const std::int32_t y = y_ + RowY(index);
    Rect monitor;
    GetMonitorRectAtPoint(monitor, x, y);
    if (std::int64_t{x} + sub.Width() > monitor.Right()) x = x_ - sub.Width();
    auto child = std::make_unique<MenuWindow>();
    child->parentMenu_ = this;
    child->SetBounds(x, y, sub.Width(), sub.Height());
    if (!child->Open(sub, Hwnd(), notify_)) return;
    openSubmenu_ = index;
    child_ = std::move(child);
    if (hoverFirst) child_->HoverFirstEnabled();
    Invalidate();
}

bool MenuWindow::SetHover(std::int32_t index) {
    const bool changed = index != hoverIndex_;
    hoverIndex_ = index;
    if (child_ && hoverIndex_ != openSubmenu_) DeleteChild();
    if (changed) Invalidate();
    return changed;
}

void MenuWindow::WindowMouseMove(std::int32_t x, std::int32_t y) {
    DialogWindow::WindowMouseMove(x, y);
    DropClosedChild();
    // 1.
    const std::int32_t previous = hoverIndex_;
    hoverIndex_ = -1;
    if (!child_) openSubmenu_ = -1;
    // 2.
    if (x >= 0 && y >= 0 && x < w_ && y < h_) hoverIndex_ = ItemAtY(y);
    // 3.
    if (hoverIndex_ >= 0 && hoverIndex_ != openSubmenu_ &&
        model_.Items()[static_cast<std::size_t>(hoverIndex_)].submenu)
        OpenSubmenu(hoverIndex_, false);
    // 4.
    if (hoverIndex_ != openSubmenu_) DeleteChild();
    // 5.
    if (hoverIndex_ != previous) Invalidate();
    SetEdgeCursor(kEdgeNone);
}

void MenuWindow::WindowMouseLeave() {
    DialogWindow::WindowMouseLeave();
    // The open submenu stays: the mouse is on its way into it.
    if (hoverIndex_ != -1) Invalidate();
    hoverIndex_ = -1;
}

void MenuWindow::WindowLButtonDown() {
    // No drag and no capture: a menu only chooses, on the release.
    if (!IsEnabled() || hoverIndex_ < 0 || hoverIndex_ != openSubmenu_ || !child_) return;
    MenuWindow* deepest = child_.get();
    while (deepest->child_) deepest = deepest->child_.get();
    if (deepest->Hwnd() != platform::kNoWindow) platform::SetKeyboardFocus(deepest->Hwnd());
}

void MenuWindow::WindowLButtonUp() {
    if (!IsEnabled() || hoverIndex_ < 0 || hoverIndex_ >= model_.Size()) return;
    if (model_.Items()[static_cast<std::size_t>(hoverIndex_)].submenu) return;
    Choose(hoverIndex_);
}

void MenuWindow::Choose(std::int32_t index) {
    const MenuItem& item = model_.Items()[static_cast<std::size_t>(index)];
    if (item.IsSeparator() || !item.enabled || item.submenu) return;
    chosen_ = true;
    chosenId_ = item.id;
    if (notify_ != platform::kNoWindow)
        platform::PostMessage(notify_, WM_APP_COMMAND, static_cast<std::uintptr_t>(model_.Kind()), item.id);
    // The window that opened the menu gets the keyboard back. The whole chain closes at once
    // rather than on losing activation: a top menu without an owner would stay active, and
    // desktops activate in their own time.
    MenuWindow* top = TopMenu();
    platform::WindowHandle root = top->Hwnd();
    for (platform::WindowHandle o = platform::GetNativeWindowOwner(root); o != platform::kNoWindow;
         o = platform::GetNativeWindowOwner(o))
        root = o;
    if (root != top->Hwnd()) platform::SetKeyboardFocus(root);
    if (!top->closePosted_ && top->Hwnd() != platform::kNoWindow) {
        top->closePosted_ = true;
        platform::PostMessage(top->Hwnd(), platform::WM_CLOSE, 0, 0);
    }
}

bool MenuWindow::LostToLateActivation() const {
    const platform::WindowHandle focus = platform::GetKeyboardFocus();
    if (focus == platform::kNoWindow) return false;
    // A click on the opener that means to leave the menu is away from it; the click that opened
    // the menu is at its corner.
    std::int32_t px = 0, py = 0;
    if (!platform::GetCursorPosition(px, py)) return false;
    const Rect r = GetRect();
    if (px < r.x - 2 || py < r.y - 2 || px > r.x + r.w + 2 || py > r.y + r.h + 2) return false;
    return platform::IsNativeWindowOwnedBy(owner_, focus);
}

void MenuWindow::Tick(bool force) {
    DropClosedChild();
    DialogWindow::Tick(force);
    if (Hwnd() == platform::kNoWindow || closePosted_) return;
    // The window the menu was opened from left the screen (minimised or hidden, by the program or
    // the desktop): the menu goes with it rather than act alone for a window out of sight.
    if (!parentMenu_ && platform::IsNativeWindow(owner_) &&
        (platform::IsNativeWindowMinimized(owner_) || !platform::IsNativeWindowVisible(owner_))) {
        closePosted_ = true;
        platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
        return;
    }
    if (openTicks_ < kLateActivationTicks) ++openTicks_;
    if (IsActive()) {
        wasActive_ = true;
        return;
    }
    if (wasActive_ && !parentMenu_ && openTicks_ < kLateActivationTicks && LostToLateActivation()) {
        platform::SetKeyboardFocus(Hwnd());
        return;
    }
    // A menu that was never active yet may still be waiting for the desktop.
    if (!wasActive_ && ++waitedTicks_ < kActivationWaitTicks) return;
    closePosted_ = true;
    platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
}

std::intptr_t MenuWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == platform::WM_CLOSE) {
        Close();
        return 0;
    }
    return DialogWindow::HandleMessage(msg, wParam, lParam);
}
