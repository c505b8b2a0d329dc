#include "app/tray/TrayIcon.h"

#include "app/hub/AppMessageWindow.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/tray/TrayMenu.h"
#include "app/tray/TrayTip.h"
#include "core/services/AppMessages.h"
#include "engine/player/NowPlaying.h"
#include "gui/menus/TrackPopupMenu.h"
#include "platform/Cursor.h"
#include "platform/tray/TrayIcon.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"

namespace {

// Whether the tray menu is open: a second right click meanwhile does not open another inside its
// loop. UI thread only.
bool gTrayMenuOpen = false;

void ShowTrayMenu() {
    if (gTrayMenuOpen) return;
    PopupMenu menu = BuildTrayMenu();
    menu.Layout();
    std::int32_t x = 0, y = 0;
    platform::GetCursorPosition(x, y);
    // The icon sits at an edge of the screen: the menu opens above and left of the pointer.
    gTrayMenuOpen = true;
    const std::int32_t id =
        TrackPopupMenu(menu, x - menu.Width(), y - menu.Height(), platform::kNoWindow, platform::kNoWindow);
    gTrayMenuOpen = false;
    RunTrayMenuChoice(id);
}

}  // namespace

void AddTrayIcon() {
    const platform::WindowHandle hub = AppMessageWindow::Handle();
    if (hub == platform::kNoWindow) return;
    platform::ShowTrayIcon(hub, WM_APP_TRAY, std::u16string(kIdleTrayTip));
}

void RemoveTrayIcon() {
    if (AppMessageWindow::Handle() == platform::kNoWindow) return;
    platform::HideTrayIcon();
}

void UpdateTrayTip() {
    if (AppMessageWindow::Handle() == platform::kNoWindow) return;
    platform::SetTrayIconTip(TrayTipText(NowPlayingSnapshot()));
}

void TrayCallback(std::intptr_t mouseMessage) {
    if (mouseMessage == platform::WM_LBUTTONUP) {
        // While a modal dialog is up the click only brings the player forward, with the dialog.
        if (IsMainWindowAway() || platform::IsModalLoopRunning())
            RestoreMainWindow();
        else
            MinimizeMainWindow();
        // The two bars of mini player mode come up above whatever covers them.
        const MiniLyricWindow& bar = GetMiniLyricWindow();
        if (bar.IsOpen()) platform::RaiseNativeWindow(bar.Hwnd());
        const MiniPlayerWindow& mini = GetMiniPlayerWindow();
        if (mini.Hwnd() != platform::kNoWindow) platform::RaiseNativeWindow(mini.Hwnd());
    } else if (mouseMessage == platform::WM_RBUTTONUP) {
        ShowTrayMenu();
    }
}
