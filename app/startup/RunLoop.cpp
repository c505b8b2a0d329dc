#include "app/startup/RunLoop.h"

#include "app/hub/AppMessageWindow.h"
#include "app/hub/WindowOperations.h"
#include "app/layout/WindowLayout.h"
#include "app/player/PlayerWindows.h"
#include "app/shell/ShellHost.h"
#include "app/startup/Services.h"
#include "app/startup/SingleInstance.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "gui/toolkit/GuiLoop.h"
#include "platform/Application.h"
#include "platform/FreeMemory.h"
#include "platform/Messages.h"
#include "platform/Termination.h"

namespace {

// Set by RequestRestart, tested and cleared at the end of each pass. UI thread only.
bool gRestartRequested = false;
// From the player window's opening to the end of the pass's toolkit loop. UI thread only.
bool gWindowsOpen = false;

// A track opened already: a path given to play opens on the player thread while the windows are
// built, and its now-playing notice went nowhere while there was no main window yet.
bool IsTrackLoaded() {
    const NowPlaying now = NowPlayingSnapshot();
    return !now.fileName.empty() || !now.track.track.id.empty();
}

}  // namespace

void RequestRestart() {
    Gui::Shutdown();
    gRestartRequested = true;
}

void RunLoop() {
    for (;;) {
        // The windowing system's application object is made here, on the UI thread, before any
        // worker starts: the first thread that touches the toolkit library becomes its main thread,
        // and a picture decoded on the player thread for a track that opens at once would
        // otherwise take that place, leaving the windows without events or paints.
        platform::EnsureGuiApplication();
        // 1-3.
        Gui::Start();
        ResetWindowLayouts();
        StartServices(false);
        // 4. Normally no hub exists yet and the argument goes to this process's own handlers; when
        //    another process's hub answers, this pass builds no windows.
        // A background playback request from the command line ends the windowed run at once
        // (the host attached, or it could not be served): no window is built for it.
        if (!HandOffToRunningInstance() && !IsShellHostAttached() && Gui::IsRunning()) {
            const bool mini = gSettings.miniBar;
            // 5-10.
            if (gSettings.topmost) SetWindowsTopmost(true);
            AppMessageWindow::Create();
            // With the panels of the mode's layout record.
            OpenPlayerWindow(mini);
            gWindowsOpen = true;
            // 11. Every window shows the idle state, or the track that opened before the hub was
            //     the main window. Read after the main window is set: a track that opens later
            //     finds it and posts its own notice.
            SetMainWindow(AppMessageWindow::Handle());
            if (GetMainWindow() != platform::kNoWindow) {
                platform::SendMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_NOW_PLAYING_CHANGED,
                                      IsTrackLoaded() ? 1 : 0);
            }
            // 12. Resume the last list, unless a path was given to play.
            if (gSettings.autoPlayWhenStart && !IsPathGivenOnCommandLine()) PlayLastPlayedList();
            // The memory the start used and freed, the parsed list files above all, is given back
            // once the windows are up rather than kept for the life of the process.
            platform::ReturnFreeHeapMemory();
            // 13.
            Gui::Run();
            gWindowsOpen = false;
            SaveLayoutAndCloseWindows();
            SetMainWindow(platform::kNoWindow);
        }
        // 14-15.
        platform::PumpMessages();
        StopServices(false);
        // 16. A termination request of the system ends the program even when a restart was asked for.
        if (!gRestartRequested || platform::IsTerminationRequested()) return;
        gRestartRequested = false;
    }
}

void EndRunAtOnce() {
    if (gWindowsOpen) {
        gWindowsOpen = false;
        SaveWindowLayout();
    }
    StopRunningServices();
}
