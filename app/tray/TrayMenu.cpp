/*
 * Builds the tray icon's popup menu and carries out the entry picked from it. BuildTrayMenu asks
 * once whether the open player window is enabled and disables the window-related entries if it is
 * not. The id of the picked entry then goes to RunTrayMenuChoice, which turns it into a playback,
 * window or shutdown call. The two halves meet only in the TrayMenuId values, so a new entry needs
 * both a line in the builder and a case in the switch.
 */
#include "app/tray/TrayMenu.h"

#include <string>

#include "app/hub/WindowOperations.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "engine/player/PlayerCommands.h"
#include "gui/toolkit/GuiLoop.h"

namespace {

void Add(PopupMenu& menu, std::u16string_view text, std::int32_t id, bool enabled = true) {
    MenuItem item;
    item.text = std::u16string(text);
    item.id = id;
    item.enabled = enabled;
    AppendMenuItem(menu, item);
}

void AddSeparator(PopupMenu& menu) { AppendMenuItem(menu, MenuItem{}); }

bool IsPlayerWindowEnabled() {
    const MainPlayerWindow& main = GetMainPlayerWindow();
    // The main player decides alone while it exists, and the mini player is asked only without it.
    // With neither window open the answer is true, so the entries stay usable.
    if (main.Hwnd() != platform::kNoWindow) return main.IsEnabled();
    const MiniPlayerWindow& mini = GetMiniPlayerWindow();
    return mini.Hwnd() == platform::kNoWindow || mini.IsEnabled();
}

}  // namespace

PopupMenu BuildTrayMenu() {
    const bool playerWindowEnabled = IsPlayerWindowEnabled();
    PopupMenu menu;
    Add(menu, u"播放 / 暂停", kTrayPlayPause);
    Add(menu, u"上一首", kTrayPrevious);
    Add(menu, u"下一首", kTrayNext);
    AddSeparator(menu);
    // The options window would open (or close) behind a modal dialog, perhaps its own.
    Add(menu, u"配置", kTrayOptions, playerWindowEnabled);
    AddSeparator(menu);
    Add(menu, u"重置窗体", kTrayResetWindows, playerWindowEnabled);
    AddSeparator(menu);
    Add(menu, kTrayBuildStampText, kTrayBuildStamp, playerWindowEnabled);
    AddSeparator(menu);
    Add(menu, u"退出 Kelvaro", kTrayExit);
    return menu;
}

void RunTrayMenuChoice(std::int32_t id) {
    switch (id) {
        case kTrayPlayPause:
            TogglePlayPause();
            break;
        case kTrayPrevious:
            RequestPrevious();
            break;
        case kTrayNext:
            RequestNext();
            break;
        case kTrayOptions:
            ToggleOptionsWindow();
            break;
        case kTrayResetWindows:
            ResetWindowPositions();
            break;
        case kTrayExit:
            Gui::Shutdown();
            break;
        default:
            break;
    }
}
