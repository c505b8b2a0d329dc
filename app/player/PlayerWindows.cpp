#include "app/player/PlayerWindows.h"

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/AppMessageWindow.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/LyricPanelSwitch.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPanelPlace.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/musiclist/MusicListPlacement.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/Settings.h"
#include "core/util/Log.h"
#include "platform/window/NativeWindow.h"

void OpenPlayerWindow(bool mini) {
    // The mini lyric bar's panel button and double click open the panel, and the bar opening
    // closes it.
    SetLyricPanelSwitch({[] { GetLyricPictureWindow().Open(); }, [] { GetLyricPictureWindow().Close(); }});
    bool opened = false;
    // Mini player mode shows the lyrics in the one-line bar, not in the panel.
    if (mini) {
        if (!GetMiniLyricWindow().Open()) LogLine("the mini lyric bar cannot be made");
        opened = GetMiniPlayerWindow().Open();
        // Never a run without a player window.
        if (!opened) LogLine("the mini player window cannot be made");
    }
    if (!opened && !GetMainPlayerWindow().Open()) LogLine("the player window cannot be made");
    ApplyLyricPanelLayout(mini);
}

void SaveLayoutAndCloseWindows() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    // 1-2.
    gSettings.miniBar = main.Hwnd() == platform::kNoWindow;
    if (!gSettings.miniBar && platform::IsNativeWindowMinimized(main.Hwnd())) platform::RestoreNativeWindow(main.Hwnd());
    // 3. The panels that are part of the program keep their place and whether they were open.
    CaptureMusicListLayout(gSettings.layout[gSettings.miniBar ? 1 : 0]);
    CaptureLyricPanelLayout(gSettings.miniBar);
    // 4.
    GetMiniLyricWindow().Close();
    GetMiniPlayerWindow().Close();
    GetLyricPictureWindow().Close();
    GetMusicListWindow().Close();
    GetEqualizerWindow().Close();
    CloseStorageLocationDialog();
    CloseOptionsWindow();
    main.Close();
    AppMessageWindow::Destroy();
}
