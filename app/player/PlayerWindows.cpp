#include "app/player/PlayerWindows.h"

#include "app/hub/AppMessageWindow.h"
#include "app/lyricpanel/LyricPanelPlace.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/Settings.h"
#include "core/util/Log.h"
#include "platform/window/NativeWindow.h"

void OpenPlayerWindow(bool mini) {
    if (!GetMainPlayerWindow().Open()) LogLine("the player window cannot be made");
    ApplyLyricPanelLayout(mini);
}

void SaveLayoutAndCloseWindows() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    // 1-2.
    gSettings.miniBar = main.Hwnd() == platform::kNoWindow;
    if (!gSettings.miniBar && platform::IsNativeWindowMinimized(main.Hwnd())) platform::RestoreNativeWindow(main.Hwnd());
    CaptureLyricPanelLayout(gSettings.miniBar);
    // 4.
    GetLyricPictureWindow().Close();
    main.Close();
    AppMessageWindow::Destroy();
}
