#include "app/hub/AppMessageWindow.h"

#include "app/AppIdentity.h"
#include "app/hub/CopyDataIds.h"
#include "app/hub/CopyDataText.h"
#include "app/hub/HandedOverPaths.h"
#include "app/hub/HubActions.h"
#include "app/hub/MenuCommands.h"
#include "app/hub/RadioRefusedReport.h"
#include "app/infobrowser/InfoBrowserWindow.h"
#include "app/lyricdialog/LyricDownloadDialog.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/msn/MsnNowPlaying.h"
#include "app/musiclist/MusicListPlacement.h"
#include "app/navigator/NavigatorPlacement.h"
#include "app/player/MainPlayerWindow.h"
#include "app/shell/ShellApp.h"
#include "app/tray/TrayIcon.h"
#include "core/services/AppMessages.h"
#include "core/util/Log.h"
#include "gui/toolkit/GuiLoop.h"
#include "platform/Endpoints.h"

namespace {

// The hub's handle; kNoWindow while no hub exists. UI thread only.
platform::WindowHandle gHub = platform::kNoWindow;

// The hub's column of the NOTIFY_ table; codes without a row are ignored.
void HandleNotify(std::uintptr_t code, std::intptr_t argument) {
    switch (code) {
        case NOTIFY_TOGGLE_PLAYER_MODE: TogglePlayerMode(); break;
        case NOTIFY_SHOW_MAIN_MENU: ShowMainMenu(); break;
        case NOTIFY_REDRAW_ALL: RedrawAllWindows(); break;
        case NOTIFY_UPDATE_AVAILABLE: ShowUpdateNotice(); break;
        case NOTIFY_NOW_PLAYING_CHANGED:
            RefreshNowPlaying(argument != 0);
            UpdateMsnNowPlaying(false);
            break;
        case NOTIFY_VOLUME_CHANGED:
            GetMiniPlayerWindow().RefreshVolume();
            GetMainPlayerWindow().RefreshVolume();
            break;
        case NOTIFY_IMAGE_READY:
            GetMainPlayerWindow().RefreshPictureIfArrived();
            RefreshNavigatorPictures();
            GetInfoBrowserWindow().OnImageReady();
            break;
        case NOTIFY_INFO_LOADED: GetInfoBrowserWindow().OnInfoLoaded(); break;
        case NOTIFY_LOGIN_SUCCEEDED: ShowLoginMessage(); break;
        case NOTIFY_TAB_SELECTED:
        case NOTIFY_LIST_SELECTED:
        case NOTIFY_LIST_CHANGED: ForwardListNotification(code); break;
        case NOTIFY_ONLINE_LIST_LOADED:
            // The list's rows are in; the pointer over them may now stand over a link.
            ForwardListNotification(NOTIFY_LIST_CHANGED);
            Gui::RequestCursorRefresh();
            break;
        case NOTIFY_LYRIC_SEARCH_STARTED: GetLyricDownloadDialog().Invalidate(); break;
        default: break;
    }
}

std::intptr_t HandleCopyData(const platform::CopyDataRecord* record) {
    if (!record || !record->data) return 0;
    const std::u16string text = ReadCopyDataText(record->data, record->size);
    switch (record->code) {
        case COPYDATA_SHELLAPP_REQUEST:
            HandleShellAppRequest(text);
            return 1;
        case COPYDATA_OPEN_PATH:
            // Answered at once: the path worker adds it once this message has returned.
            return QueueHandedOverPath(text) ? 1 : 0;
        default:
            // COPYDATA_RADIO_REFUSED among them: only this process reports a refused radio, and
            // never through a block another process could send (WM_APP_RADIO_REFUSED).
            return 0;
    }
}

}  // namespace

bool AppMessageWindow::Create() {
    Destroy();
    const platform::WindowHandle window =
        platform::CreateMessageWindow([](platform::WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
            // Messages before the handle is stored, and those of other windows, get the default.
            if (w != gHub) return std::intptr_t{0};
            return AppMessageWindow::HandleMessage(m, wp, lp);
        });
    if (window == platform::kNoWindow) return false;
    gHub = window;
    // A second start finds the hub by this class and title (the endpoint checks its user).
    if (!platform::PublishWindow(window, kHubWindowClass, kHubWindowTitle)) {
        LogLine("another player's window holds the name %s; a second start will not find this one", kHubWindowTitle);
    }
    platform::SetTimer(window, kHubTimerId, kHubTimerMs);
    AddTrayIcon();
    return true;
}

void AppMessageWindow::Destroy() {
    if (gHub == platform::kNoWindow) return;
    EndHandedOverPaths();
    RemoveTrayIcon();
    const platform::WindowHandle window = gHub;
    gHub = platform::kNoWindow;
    platform::KillTimer(window, kHubTimerId);
    platform::DestroyMessageWindow(window);
}

platform::WindowHandle AppMessageWindow::Handle() { return gHub; }

// In this order: close, session end, copy data, timer, menu command, notification, the tray icon,
// the private refused-radio report and handed-over paths. A message window has no default handling beyond the result 0.
std::intptr_t AppMessageWindow::HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_CLOSE:
            Gui::Shutdown();
            return 0;
        case platform::WM_ENDSESSION:
            // Only the UI loop ends here; the run loop then saves, closes and stops once. Saving or
            // stopping here as well would run the service stop twice, and a logoff that is cancelled
            // later would already have quit with its lists half written.
            Gui::Shutdown();
            return 0;
        case platform::WM_ACTIVATE_REQUEST:
            GetMainPlayerWindow().BringToFront();
            return 1;
        case platform::WM_COPYDATA:
            return HandleCopyData(reinterpret_cast<const platform::CopyDataRecord*>(lParam));
        case platform::WM_TIMER:
            OnHubTimer();
            return 0;
        case WM_APP_COMMAND:
            // Only the main menu and the tray menu name the hub as the window to report to; every
            // context menu reports to the window that opened it, and its ids would collide with
            // these commands. The menu tag in wParam is not looked at.
            DispatchMenuCommand(lParam);
            return 0;
        case WM_APP_NOTIFY:
            HandleNotify(wParam, lParam);
            return 0;
        case WM_APP_TRAY:
            TrayCallback(lParam);
            return 0;
        case WM_APP_RADIO_REFUSED:
            HandleRefusedRadios();
            return 0;
        case WM_APP_HANDED_OVER_PATHS:
            AddHandedOverPaths();
            return 0;
        default:
            return 0;
    }
}
