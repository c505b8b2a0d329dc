#include "app/player/PlayerWindows.h"

#include "app/hub/AppMessageWindow.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/Settings.h"
#include "core/util/Log.h"
#include "platform/window/NativeWindow.h"

void OpenPlayerWindow(bool mini) {
    if (!GetMainPlayerWindow().Open()) LogLine("the player window cannot be made");
    // Mini player mode shows the lyrics in the one-line bar, not in the panel.
    if (mini && !GetMiniLyricWindow().Open()) LogLine("the mini lyric bar cannot be made");
}

void SaveLayoutAndCloseWindows() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    // 1-2.
    gSettings.miniBar = main.Hwnd() == platform::kNoWindow;
    if (!gSettings.miniBar && platform::IsNativeWindowMinimized(main.Hwnd())) platform::RestoreNativeWindow(main.Hwnd());
    // 4.
    GetMiniLyricWindow().Close();
    main.Close();
    AppMessageWindow::Destroy();
}
