#include "app/hub/HubActions.h"

#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/collections/Collections.h"
#include "library/filling/FillingWorkers.h"

void OnHubTimer() { Gui::Tick(false); }

void TogglePlayerMode() {
    // The main player is the only player window yet: closing it would leave none.
}

void ShowMainMenu() {}

void RedrawAllWindows() {
    Skin::FreeDrawnImages();
    MainPlayerWindow& main = GetMainPlayerWindow();
    main.Invalidate();
    main.RefreshPicture(true);
}

void ShowUpdateNotice() { LogLine("a newer version of the player is available"); }

void RefreshNowPlaying(bool loaded) {
    MainPlayerWindow& main = GetMainPlayerWindow();
    main.SetNowPlayingLoaded(loaded);
    main.RefreshPicture(false);
    main.Invalidate();
    GetLyricPictureWindow().ResetAnimation();
}

void ShowLoginMessage() {
    DisableMainWindows();
    ShowMessageDialog(platform::kNoWindow, u"登录成功\r\n\r\n与账号相关功能即将开放", kMessageOk, 360);
    EnableMainWindows();
}

bool AddCommandLinePath(std::u16string_view path) {
    // The music list window shows itself busy around this once it exists.
    if (gLocalLists.FindDefault() < 0) {
        LogLine("cannot play %s: the default local list does not exist", WideToUtf8(path).c_str());
        return false;
    }
    AddPathToDefaultList(path);
    return true;
}

namespace {

// How many brackets are open: a dialog shown from inside another one (or from a hand-off handled
// while one is open) must not enable the windows when it closes. UI thread only.
int gDisabledDepth = 0;

}  // namespace

void DisableMainWindows() {
    ++gDisabledDepth;
    // The mini player, navigator, equaliser, music list, lyric panel and options windows join the
    // main player here, in that order, as they become part of the program. Every bracket disables
    // again, so that a window opened meanwhile is disabled too.
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() != platform::kNoWindow) main.Disable();
}

void EnableMainWindows() {
    if (gDisabledDepth > 0) --gDisabledDepth;
    if (gDisabledDepth > 0) return;
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() == platform::kNoWindow) return;
    main.Enable();
    main.TakeFocus();
}
