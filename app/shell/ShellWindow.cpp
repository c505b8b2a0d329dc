/*
 * Owns the one shell window and turns the messages sent to it into calls on the player, the
 * "/shellapp=" handler or the now-playing report. The created window's callback passes messages to
 * ShellWindowProc only while gShellWindow holds its handle, so that variable decides whether the
 * window is live. Whatever is not recognised is answered with 0.
 */
#include "app/shell/ShellWindow.h"

#include "app/AppIdentity.h"
#include "app/hub/CopyDataIds.h"
#include "app/hub/CopyDataText.h"
#include "app/shell/ShellApp.h"
#include "app/shell/ShellMessages.h"
#include "app/shell/ShellNowPlaying.h"
#include "app/shell/ShellProtocol.h"
#include "core/services/AppMessages.h"
#include "platform/Endpoints.h"

namespace {

// UI thread only.
platform::WindowHandle gShellWindow = platform::kNoWindow;

std::intptr_t HandleCopyData(const platform::CopyDataRecord* record) {
    if (!record) return 0;
    switch (record->code) {
        case COPYDATA_PLAY_TRACK_ID:
            return static_cast<std::intptr_t>(
                AnswerPlayTrackRequest(CurrentShellPlayer(), record->data, record->size));
        case COPYDATA_SHELLAPP_REQUEST:
            // A block without data gives 0, so the sender can tell it from a request that was
            // handed over, which gives 1.
            if (!record->data) return 0;
            HandleShellAppRequest(ReadCopyDataText(record->data, record->size));
            return 1;
        default:
            return 0;
    }
}

}  // namespace

bool CreateShellWindow() {
    DestroyShellWindow();
    const platform::WindowHandle window = platform::CreateMessageWindow(
        [](platform::WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
            if (w != gShellWindow) return std::intptr_t{0};
            return ShellWindowProc(m, wp, lp);
        });
    if (window == platform::kNoWindow) return false;
    // Set before publishing: the callback drops messages for a window that is not in gShellWindow,
    // and DestroyShellWindow below needs the handle if publishing fails.
    gShellWindow = window;
    if (!platform::PublishWindow(window, kShellWindowClass, "")) {
        DestroyShellWindow();
        return false;
    }
    return true;
}

void DestroyShellWindow() {
    if (gShellWindow == platform::kNoWindow) return;
    const platform::WindowHandle window = gShellWindow;
    // Cleared before the window goes, so a message arriving during the destruction gets 0 and a
    // nested call returns at once.
    gShellWindow = platform::kNoWindow;
    platform::DestroyMessageWindow(window);
}

platform::WindowHandle ShellWindow() { return gShellWindow; }

std::intptr_t ShellWindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_REMOTE_MESSAGE: {
            // Only WM_SHELLAPP is taken from outside.
            const auto* record = reinterpret_cast<const platform::RemoteMessageRecord*>(lParam);
            if (!record || record->message != WM_SHELLAPP) return 0;
            return static_cast<std::intptr_t>(
                AnswerShellCommand(CurrentShellPlayer(), record->wParam, record->lParam));
        }
        case platform::WM_COPYDATA:
            return HandleCopyData(reinterpret_cast<const platform::CopyDataRecord*>(lParam));
        case WM_APP_NOTIFY:
            if (wParam == NOTIFY_NOW_PLAYING_CHANGED && lParam != 0) ReportNowPlayingToHost();
            return 0;
        default:
            return 0;
    }
}
