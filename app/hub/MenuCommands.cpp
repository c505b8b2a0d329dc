#include "app/hub/MenuCommands.h"

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/musiclist/MusicListPlacement.h"
#include "app/player/MainPlayerWindow.h"
#include "core/util/Log.h"
#include "engine/player/PlayerCommands.h"
#include "gui/toolkit/GuiLoop.h"
#include "online/account/AccountSession.h"
#include "platform/DesktopActions.h"

namespace {

// The browser opens on its own; a desktop that cannot hand the address to one only costs a line
// in the log.
void OpenWebPageOrLog(const char* url) {
    if (!platform::OpenWebPage(url)) LogLine("the desktop could not open %s", url);
}

}  // namespace

void OpenHomePage() { OpenWebPageOrLog(kHomePageUrl); }

bool DispatchMenuCommand(std::intptr_t id) {
    switch (id) {
        case CMD_ORDER_SEQUENTIAL:
        case CMD_ORDER_SHUFFLE:
        case CMD_ORDER_REPEAT_ALL:
        case CMD_ORDER_REPEAT_ONE:
            SetPlayOrder(static_cast<int>(id));
            return true;
        case CMD_TOGGLE_MUSIC_LIST:
            ToggleMusicListWindow();
            return true;
        case CMD_TOGGLE_NAVIGATOR:
            ToggleNavigatorWindow();
            return true;
        case CMD_TOGGLE_EQUALIZER:
            GetEqualizerWindow().Toggle();
            return true;
        case CMD_TOGGLE_OPTIONS:
            ToggleOptionsWindow();
            return true;
        case CMD_EXIT:
            Gui::Shutdown();
            return true;
        case CMD_OPEN_HOME_PAGE:
        case CMD_OPEN_MICROBLOG:
            OpenWebPageOrLog(id == CMD_OPEN_HOME_PAGE ? kHomePageUrl : kMicroblogUrl);
            return true;
        case CMD_TOGGLE_LYRICS:
            // Beside the main player the entry toggles the lyric panel; in mini player mode the
            // mini lyric bar.
            if (GetMainPlayerWindow().Hwnd() != platform::kNoWindow) {
                ToggleLyricPictureWindow();
            } else {
                GetMiniLyricWindow().Toggle();
            }
            return true;
        case CMD_LOGIN:
            OpenLoginWindow();
            return true;
        case CMD_LOGOUT:
            ClearSessionToken();
            return true;
        // The play-order submenu's entry among them: it has no action of its own.
        default:
            return false;
    }
}
