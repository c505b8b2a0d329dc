#include "app/player/PlayerWindows.h"

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/AppMessageWindow.h"
#include "app/hub/WindowOperations.h"
#include "app/layout/LayoutPanels.h"
#include "app/layout/WindowLayout.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/navigator/NavigatorWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/Settings.h"
#include "core/util/Log.h"
#include "platform/Messages.h"
#include "platform/window/NativeWindow.h"

void OpenPlayerWindow(bool mini) {
    bool opened = false;
    if (mini) {
        opened = GetMiniPlayerWindow().Open();
        // Never a run without a player window.
        if (!opened) LogLine("the mini player window cannot be made");
    }
    if (!opened && !GetMainPlayerWindow().Open()) LogLine("the player window cannot be made");
    platform::PumpMessages();
    // The panels of the mode that is open now (the main player's when the mini player failed).
    ApplyWindowLayout(ModeLayout(GetMainPlayerWindow().Hwnd() == platform::kNoWindow));
}

void SaveWindowLayout() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    // 1-2.
    gSettings.miniBar = main.Hwnd() == platform::kNoWindow;
    if (!gSettings.miniBar && platform::IsNativeWindowMinimized(main.Hwnd())) platform::RestoreNativeWindow(main.Hwnd());
    // 3.
    CaptureWindowLayout(ModeLayout(gSettings.miniBar));
}

void SaveLayoutAndCloseWindows() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    SaveWindowLayout();
    // 4. The dialogs and tool windows first, each before the window that owns it; the players and
    //    the hub last.
    CloseInfoBrowser();
    CloseTrackRenameDialog();
    CloseElementRadioEditor();
    GetEqualizerWindow().Close();
    CloseLyricDownloadDialog();
    CloseLoginWindow();
    CloseStorageLocationDialog();
    CloseLayoutPanel(kLayoutNavigator);
    GetMusicListWindow().Close();
    GetLyricPictureWindow().Close();
    CloseOptionsWindow();
    CloseQuickSwitchPopup();
    GetMiniPlayerWindow().Close();
    GetMiniLyricWindow().Close();
    main.Close();
    AppMessageWindow::Destroy();
}
