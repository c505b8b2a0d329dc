#include "app/hub/HubActions.h"

#include "app/player/MainPlayerWindow.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/collections/Collections.h"
#include "library/filling/FillingWorkers.h"
#include "platform/MessageBox.h"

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
}

void ShowLoginMessage() {
    DisableMainWindows();
    platform::ShowMessageBox("KELVARO", "登录成功\n\n与账号相关功能即将开放",
                             platform::MessageBoxIcon::Information);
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

void DisableMainWindows() {
    // The mini player, navigator, equaliser, music list, lyric panel and options windows join the
    // main player here, in that order, as they become part of the program.
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() != platform::kNoWindow) main.Disable();
}

void EnableMainWindows() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() == platform::kNoWindow) return;
    main.Enable();
    main.TakeFocus();
}
