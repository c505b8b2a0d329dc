// The layout's operations on the windows as a whole: the topmost switch, making the main player
// again, and putting every window back in its first place. UI thread only.
#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/layout/LayoutPanels.h"
#include "app/layout/WindowLayout.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/options/OptionsWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/Settings.h"
#include "core/util/Log.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/windows/FramedWindow.h"
#include "platform/Messages.h"

namespace {

// The panels that hang on the main player (owned by it), in the order they are closed and reset.
constexpr int kOwnedPanels[] = {kLayoutNavigator, kLayoutEqualizer, kLayoutMusicList, kLayoutLyricPanel};

}  // namespace

void SetWindowsTopmost(bool on) {
    gSettings.topmost = on;
    // The mini player and the mini lyric bar keep their own: the bar is always on top.
    NavigatorPanelWindow()->SetTopmost(on);
    GetEqualizerWindow().SetTopmost(on);
    GetMusicListWindow().SetTopmost(on);
    GetOptionsWindow().SetTopmost(on);
    GetMainPlayerWindow().SetTopmost(on);
    GetLyricPictureWindow().SetTopmost(on);
}

void RecreateMainWindow() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    if (main.Hwnd() == platform::kNoWindow) return;
    // The panels close before their owner goes and come back where they were.
    LayoutRecord layout;
    CaptureWindowLayout(layout);
    for (int panel : kOwnedPanels) CloseLayoutPanel(panel);
    if (!main.Open()) LogLine("the player window cannot be made");
    main.RefreshPicture(false);
    platform::PumpMessages();
    ApplyWindowLayout(layout);
}

void ResetWindowPositions() {
    // The question is modal like every other: with the windows left enabled the same command could
    // ask it again over itself.
    DisableMainWindows();
    const bool reset =
        ShowMessageDialog(platform::kNoWindow, u"所有窗体位置将恢复到初始状态 ?", kMessageOkCancel, 360) == 1;
    EnableMainWindows();
    if (!reset) return;
    GetMiniPlayerWindow().Close();
    GetMiniLyricWindow().Close();
    GetMainPlayerWindow().Close();
    for (int panel : kOwnedPanels) CloseLayoutPanel(panel);
    platform::PumpMessages();
    // The program comes back in the main player mode; the mini player and the bar stay closed.
    GetMiniPlayerWindow().ResetPosition();
    GetMiniLyricWindow().ResetPosition();
    GetMainPlayerWindow().ResetPosition();
    GetMainPlayerWindow().RefreshPicture(false);
    platform::PumpMessages();
    for (int panel : kOwnedPanels) ResetLayoutPanelPosition(panel);
    ResetWindowLayouts();
}
