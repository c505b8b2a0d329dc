/*
 * Runs one background session from start to end. Each round pumps messages, ticks the interface,
 * waits, then pings the host; the exit conditions are tested only between rounds.
 */
#include "app/shell/ShellSession.h"

#include "app/msn/MsnNowPlaying.h"
#include "app/shell/ShellAuditionList.h"
#include "app/shell/ShellHost.h"
#include "app/shell/ShellWindow.h"
#include "app/startup/Services.h"
#include "core/services/ServiceState.h"
#include "gui/toolkit/GuiLoop.h"
#include "platform/Messages.h"
#include "platform/Termination.h"

void RunShellSession() {
    // 1. Every notification of the services reaches the shell window.
    StartServices(true);
    SetMainWindow(ShellWindow());
    RestartShellPingClock();
    // 2.
    while (IsShellHostAttached() && !platform::IsTerminationRequested()) {
        platform::PumpMessages();
        Gui::Tick(false);
        Gui::WaitForNextRound();
        PingShellHost();
    }
    ForgetShellHost();
    // 3.
    SetMainWindow(platform::kNoWindow);
    // The main window was taken back first, so it does not name a destroyed window.
    DestroyShellWindow();
    UpdateMsnNowPlaying(true);
    StopServices(true);
    ReleaseShellAuditionList();
}
