#pragma once

#include <cstdint>

#include "gui/menus/PopupMenu.h"

// The context menu of the notification-area icon. Its ids are its own (they would collide with
// the main menu's commands), so the menu reports to no window and its choice is run here.
enum TrayMenuId : std::int32_t {
    kTrayBuildStamp = 0,  // the version line: chosen, it does nothing
    kTrayPlayPause = 1,
    kTrayPrevious = 2,
    kTrayNext = 3,
    kTrayOptions = 4,
    kTrayResetWindows = 5,
    kTrayExit = 6,
};

inline constexpr std::u16string_view kTrayBuildStampText = u"版本 : 2011/07/24 20:41";

// The items in order. The window reset and the version line are enabled only while the open
// player window (the main player, else the mini player) is, so not while a modal dialog holds
// the windows; the others always. UI thread.
PopupMenu BuildTrayMenu();

// Carries out the chosen id; the version line, -1 (nothing chosen) and unknown ids do nothing.
// UI thread.
void RunTrayMenuChoice(std::int32_t id);
