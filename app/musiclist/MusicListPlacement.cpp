/*
 * Passes toggles and hub codes on to the one window GetMusicListWindow returns, creating that
 * object on first use.
 */
#include "app/musiclist/MusicListPlacement.h"

#include "app/musiclist/MusicListWindow.h"
#include "core/services/AppMessages.h"

void ToggleMusicListWindow() {
    MusicListWindow& window = GetMusicListWindow();
    if (window.IsOpen())
        window.Close();
    else
        window.Open();
}

void ForwardListNotification(std::uintptr_t code) {
    MusicListWindow& window = GetMusicListWindow();
    // A closed window can ignore the codes because Open reads the selected tab and list afresh.
    if (!window.IsOpen()) return;
    switch (code) {
        case NOTIFY_TAB_SELECTED:
            window.ShowSelectedCategory();
            break;
        case NOTIFY_LIST_SELECTED:
            window.ShowSelectedList();
            break;
        case NOTIFY_LIST_CHANGED:
            window.Invalidate();
            break;
        case NOTIFY_NOW_PLAYING_CHANGED:
            window.RefreshNowPlaying();
            break;
        default:
            break;
    }
}
