#pragma once

#include <cstdint>

// The command ids of the main menu and the tray menu: lParam of WM_APP_COMMAND, which the popup
// menus post to the hub. Ids without a row do nothing.
enum MenuCommand : std::intptr_t {
    CMD_ORDER_SEQUENTIAL = 0,
    CMD_ORDER_SHUFFLE = 1,
    CMD_ORDER_REPEAT_ALL = 2,
    CMD_ORDER_REPEAT_ONE = 3,
    CMD_LOGIN = 17,
    CMD_LOGOUT = 18,
    CMD_TOGGLE_MUSIC_LIST = 33,
    CMD_TOGGLE_LYRICS = 34,
    CMD_TOGGLE_NAVIGATOR = 35,
    CMD_TOGGLE_EQUALIZER = 36,
    CMD_TOGGLE_OPTIONS = 49,
    CMD_PLAY_ORDER_SUBMENU = 64,  // the entry that opens the play-order submenu: no action
    CMD_OPEN_HOME_PAGE = 81,
    CMD_OPEN_MICROBLOG = 82,
    CMD_EXIT = 97,
    // 256 the playing track, 257 its album, 258 + i its artist i: handled inside the main menu.
    CMD_OPEN_TRACK_LINK = 256,
};

// Runs the command of the id (the table above); any other id does nothing. UI thread. Returns
// whether the id had an action here.
bool DispatchMenuCommand(std::intptr_t id);

// The product's web pages opened by the two link commands (http or https only).
inline constexpr const char* kHomePageUrl = "https://kelvaro.example.org/";
inline constexpr const char* kMicroblogUrl = "https://kelvaro.example.org/news/";

// Opens the product's home page in the desktop's browser. UI thread.
void OpenHomePage();
