#include "app/player/PlayerWindows.h"

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/AppMessageWindow.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/musiclist/MusicListPlacement.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/Settings.h"
#include "core/util/Log.h"
#include "platform/window/NativeWindow.h"

void OpenPlayerWindow(bool mini) {
    // Mini player mode shows the lyrics in the one-line bar, not in the panel.
    if (mini) {
        if (!GetMiniLyricWindow().Open()) LogLine("the mini lyric bar cannot be made");
        if (GetMiniPlayerWindow().Open()) return;
        // Never a run without a player window.
        LogLine("the mini player window cannot be made");
    }
    if (!GetMainPlayerWindow().Open()) LogLine("the player window cannot be made");
}

void SaveLayoutAndCloseWindows() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    // 1-2.
    gSettings.miniBar = main.Hwnd() == platform::kNoWindow;
    if (!gSettings.miniBar && platform::IsNativeWindowMinimized(main.Hwnd())) platform::RestoreNativeWindow(main.Hwnd());
    // 3. The panels that are part of the program keep their place and whether they were open.
    CaptureMusicListLayout(gSettings.layout[gSettings.miniBar ? 1 : 0]);
    // 4.
    GetMiniLyricWindow().Close();
    GetMiniPlayerWindow().Close();
    GetMusicListWindow().Close();
    GetEqualizerWindow().Close();
    main.Close();
    AppMessageWindow::Destroy();
}
