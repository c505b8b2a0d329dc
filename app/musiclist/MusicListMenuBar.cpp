/*
 * Posts the item's index as lParam, from which the window's HandleMessage picks the drop-down;
 * without a native window nothing happens.
 */
#include "app/musiclist/MusicListMenuBar.h"

#include "app/musiclist/MusicListWindow.h"
#include "core/services/AppMessages.h"

void MusicListMenuBar::ItemActivated(std::int32_t index) {
    if (!window_ || window_->Hwnd() == platform::kNoWindow) return;
    window_->TakeFocus();
    platform::PostMessage(window_->Hwnd(), WM_APP_NOTIFY, NOTIFY_SHOW_CONTEXT_MENU, index);
}
