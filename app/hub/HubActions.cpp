#include "app/hub/HubActions.h"

#include "app/layout/TitleTicker.h"
#include "app/layout/WindowLayout.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/miniplayer/PlayerModeSwitch.h"
#include "app/musiclist/MusicListPlacement.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/navigator/NavigatorWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "app/tray/TrayIcon.h"
#include "core/services/AppMessages.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/player/NowPlaying.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/collections/Collections.h"
#include "library/filling/FillingWorkers.h"
#include "library/lists/LocalList.h"

namespace {

// What the ticker shows while nothing plays: the product's name and two idle lines.
constexpr std::u16string_view kIdleTitle = u"KELVARO";
constexpr std::u16string_view kIdleLine = u"酷乐 · 听见好音乐";
constexpr std::u16string_view kIdleLineLatin = u"Music for every moment";

}  // namespace

void OnHubTimer() {
    if (TickTicker()) {
        GetMiniPlayerWindow().Invalidate();
        GetMainPlayerWindow().Invalidate();
    }
    Gui::Tick(false);
}

void TogglePlayerMode() {
    // The panels leave with the mode they stood in and come back where the other mode had them.
    CaptureWindowLayout(ModeLayout(IsMiniPlayerMode()));
    const bool mini = SwitchPlayerMode();
    ApplyWindowLayout(ModeLayout(mini));
}

void RedrawAllWindows() {
    Skin::FreeDrawnImages();
    MainPlayerWindow& main = GetMainPlayerWindow();
    main.Invalidate();
    main.RefreshPicture(true);
    GetMiniPlayerWindow().Invalidate();
    GetMiniLyricWindow().Invalidate();
    NavigatorWindow& navigator = GetNavigatorWindow();
    if (navigator.IsOpen()) {
        navigator.Invalidate();
        navigator.OnBoundsChanged();
    }
}

void ShowUpdateNotice() { LogLine("a newer version of the player is available"); }

void RefreshNowPlaying(bool loaded) {
    // The players read the ticker when they paint, so a closed one shows the texts as soon as a
    // switch opens it.
    if (loaded) {
        const NowPlaying now = NowPlayingSnapshot();
        SetTickerTexts(now.track.track.name, now.artistText, now.track.album.name);
    } else {
        SetTickerTexts(kIdleTitle, kIdleLine, kIdleLineLatin);
    }
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    mini.Invalidate();
    MainPlayerWindow& main = GetMainPlayerWindow();
    main.RefreshPicture(false);
    main.Invalidate();
    ForwardListNotification(NOTIFY_NOW_PLAYING_CHANGED);
    GetLyricPictureWindow().ResetAnimation();
    UpdateTrayTip();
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

std::shared_ptr<LocalList> AddCommandLinePaths(std::vector<std::u16string> paths) {
    if (paths.empty()) return nullptr;
    if (gLocalLists.FindDefault() < 0) {
        LogLine("cannot play %s and %zu more paths: the default local list does not exist",
                WideToUtf8(paths.front()).c_str(), paths.size() - 1);
        return nullptr;
    }
    MusicListWindow& window = GetMusicListWindow();
    const bool busy = window.IsOpen();
    if (busy) window.BeginBusy();
    std::shared_ptr<LocalList> list = AddPathsToDefaultList(std::move(paths));
    if (busy) window.EndBusy();
    return list;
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
    NavigatorWindow& navigator = GetNavigatorWindow();
    if (navigator.IsOpen()) navigator.Disable();
    MusicListWindow& list = GetMusicListWindow();
    if (list.IsOpen()) list.Disable();
}

void EnableMainWindows() {
    if (gDisabledDepth > 0) --gDisabledDepth;
    if (gDisabledDepth > 0) return;
    NavigatorWindow& navigator = GetNavigatorWindow();
    if (navigator.IsOpen()) navigator.Enable();
    MusicListWindow& list = GetMusicListWindow();
    if (list.IsOpen()) list.Enable();
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (mini.Hwnd() != platform::kNoWindow) mini.Enable();
    if (main.Hwnd() != platform::kNoWindow) main.Enable();
    if (mini.Hwnd() != platform::kNoWindow) mini.TakeFocus();
    if (main.Hwnd() != platform::kNoWindow) main.TakeFocus();
}
