#include "app/hub/HubActions.h"

#include "app/hub/AppMessageWindow.h"
#include "app/hub/MenuCommands.h"
#include "app/hub/WindowTable.h"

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
#include "online/update/UpdateCheck.h"
#include "platform/DesktopActions.h"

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
    // The cover's placeholder is drawn in the theme's colours.
    GetMainPlayerWindow().RefreshPicture(true);
    for (const PlayerWindowEntry& entry : PlayerWindowTable()) {
        GuiWindow& window = entry.window();
        if (window.Hwnd() == platform::kNoWindow) continue;
        window.Invalidate();
        // A framed window paints its caption and borders with its body.
        if (entry.flags & kRepaintFrames) window.OnBoundsChanged();
    }
}

void ShowUpdateNotice() {
    std::u16string title, log;
    std::string home;
    GetUpdateTexts(&title, &log, &home, nullptr, nullptr, nullptr);
    const std::u16string text = title + u"\r\n\r\n" + log + u"\r\n\r\n";
    DisableMainWindows();
    const bool ok = ShowMessageDialog(AppMessageWindow::Handle(), text, kMessageOkCancel, 360) == 1;
    if (ok) {
        // OpenWebPage refuses anything but an http or https address, whatever the answer gave.
        if (home.empty()) OpenHomePage();
        else if (!platform::OpenWebPage(home)) LogLine("the desktop could not open %s", home.c_str());
    }
    EnableMainWindows();
}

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
    // The texts under a still pointer changed (the lyric panel's title, album and artist links):
    // what it shows is worked out again.
    Gui::RequestCursorRefresh();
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

std::shared_ptr<LocalList> AddCommandLinePaths(std::vector<std::u16string> paths, std::size_t* taken) {
    if (taken) *taken = 0;
    if (paths.empty()) return nullptr;
    if (gLocalLists.FindDefault() < 0) {
        LogLine("cannot play %s and %zu more paths: the default local list does not exist",
                WideToUtf8(paths.front()).c_str(), paths.size() - 1);
        return nullptr;
    }
    MusicListWindow& window = GetMusicListWindow();
    const bool busy = window.IsOpen();
    if (busy) window.BeginBusy();
    std::shared_ptr<LocalList> list = AddPathsToDefaultList(std::move(paths), taken);
    if (busy) window.EndBusy();
    return list;
}

namespace {

// How many brackets are open: a dialog shown from inside another one (or from a hand-off handled
// while one is open) must not enable the windows when it closes. UI thread only.
int gDisabledDepth = 0;

}  // namespace

bool IsModalBracketOpen() { return gDisabledDepth > 0; }

void DisableMainWindows() {
    ++gDisabledDepth;
    // Closed windows too: one opened while the dialog is up comes up disabled like the others.
    for (const PlayerWindowEntry& entry : PlayerWindowTable())
        if (entry.flags & kInModalBracket) entry.window().Disable();
}

void EnableMainWindows() {
    if (gDisabledDepth > 0) --gDisabledDepth;
    if (gDisabledDepth > 0) return;
    // Closed windows too: one closed during the dialog (or closed and opened again) would stay
    // disabled in every later opening.
    for (const PlayerWindowEntry& entry : PlayerWindowTable())
        if (entry.flags & kInModalBracket) entry.window().Enable();
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (mini.Hwnd() != platform::kNoWindow) mini.TakeFocus();
    if (main.Hwnd() != platform::kNoWindow) main.TakeFocus();
}
