#include "app/hub/HubActions.h"

#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/miniplayer/PlayerModeSwitch.h"
#include "app/musiclist/MusicListPlacement.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/services/AppMessages.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/collections/Collections.h"
#include "library/filling/FillingWorkers.h"

void OnHubTimer() { Gui::Tick(false); }

void TogglePlayerMode() {
    // Each mode's panel layout is captured before and applied after the swap once the layout
    // records drive the panels.
    SwitchPlayerMode();
}

void RedrawAllWindows() {
    Skin::FreeDrawnImages();
    MainPlayerWindow& main = GetMainPlayerWindow();
    main.Invalidate();
    main.RefreshPicture(true);
    GetMiniPlayerWindow().Invalidate();
    GetMiniLyricWindow().Invalidate();
}

void ShowUpdateNotice() { LogLine("a newer version of the player is available"); }

void RefreshNowPlaying(bool loaded) {
    // The closed player takes the state too: it shows it as soon as a switch opens it.
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    mini.SetNowPlayingLoaded(loaded);
    mini.Invalidate();
    MainPlayerWindow& main = GetMainPlayerWindow();
    main.SetNowPlayingLoaded(loaded);
    main.RefreshPicture(false);
    main.Invalidate();
    ForwardListNotification(NOTIFY_NOW_PLAYING_CHANGED);
    GetLyricPictureWindow().ResetAnimation();
}

void ShowLoginMessage() {
    DisableMainWindows();
    ShowMessageDialog(platform::kNoWindow, u"登录成功\r\n\r\n与账号相关功能即将开放", kMessageOk, 360);
    EnableMainWindows();
}

bool AddCommandLinePath(std::u16string_view path) {
    if (gLocalLists.FindDefault() < 0) {
        LogLine("cannot play %s: the default local list does not exist", WideToUtf8(path).c_str());
        return false;
    }
    // An open music list window shows itself busy meanwhile.
    MusicListWindow& list = GetMusicListWindow();
    if (list.IsOpen()) list.AddCommandLinePath(path);
    else AddPathToDefaultList(path);
    return true;
}

namespace {

// How many brackets are open: a dialog shown from inside another one (or from a hand-off handled
// while one is open) must not enable the windows when it closes. UI thread only.
int gDisabledDepth = 0;

}  // namespace

void DisableMainWindows() {
    ++gDisabledDepth;
    // The mini player, navigator, equaliser, lyric panel and options windows join the main player
    // and the music list here, in that order, as they become part of the program. Every bracket
    // disables again, so that a window opened meanwhile is disabled too.
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    if (mini.Hwnd() != platform::kNoWindow) mini.Disable();
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() != platform::kNoWindow) main.Disable();
    MusicListWindow& list = GetMusicListWindow();
    if (list.IsOpen()) list.Disable();
}

void EnableMainWindows() {
    if (gDisabledDepth > 0) --gDisabledDepth;
    if (gDisabledDepth > 0) return;
    MusicListWindow& list = GetMusicListWindow();
    if (list.IsOpen()) list.Enable();
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (mini.Hwnd() != platform::kNoWindow) mini.Enable();
    if (main.Hwnd() != platform::kNoWindow) main.Enable();
    if (mini.Hwnd() != platform::kNoWindow) mini.TakeFocus();
    if (main.Hwnd() != platform::kNoWindow) main.TakeFocus();
}
