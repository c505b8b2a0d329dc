#pragma once

#include <cstdint>

// The program's own window messages and the notification codes that workers and windows post
// to the main window (wParam = the code, lParam = its argument).

inline constexpr std::uint32_t WM_APP_COMMAND = 0x7F01;
inline constexpr std::uint32_t WM_APP_NOTIFY = 0x7F02;
inline constexpr std::uint32_t WM_APP_TRAY = 0x7F03;
// A list column asks its window for the item menu: wParam the column's list kind, lParam the row.
inline constexpr std::uint32_t WM_APP_ITEM_MENU = 0x7F10;

enum NotifyCode : std::uintptr_t {
    NOTIFY_SHOW_CONTEXT_MENU = 1,
    NOTIFY_LOCAL_TRACK_MENU = 2,
    NOTIFY_ONLINE_TRACK_MENU = 3,
    NOTIFY_RADIO_MENU = 4,
    NOTIFY_TOGGLE_PLAYER_MODE = 0x100,
    NOTIFY_SHOW_MAIN_MENU = 0x101,
    NOTIFY_REDRAW_ALL = 0x102,
    NOTIFY_UPDATE_AVAILABLE = 0x1010,
    NOTIFY_TAB_SELECTED = 0x1030,
    NOTIFY_LIST_SELECTED = 0x1031,
    // lParam 1: a track is loaded (or its lyrics or pictures changed); 0: nothing plays.
    NOTIFY_NOW_PLAYING_CHANGED = 0x1040,
    NOTIFY_LYRIC_SEARCH_STARTED = 0x1041,
    NOTIFY_LIST_CHANGED = 0x1042,
    NOTIFY_ONLINE_LIST_LOADED = 0x1044,
    NOTIFY_VOLUME_CHANGED = 0x1050,
    NOTIFY_INFO_LOADED = 0x1060,
    NOTIFY_IMAGE_READY = 0x1061,
    NOTIFY_LOGIN_SUCCEEDED = 0x2000,
};
