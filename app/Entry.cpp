#include "app/Entry.h"

#include "app/associations/FileAssociations.h"
#include "app/crash/CrashReport.h"
#include "app/msn/MsnNowPlaying.h"
#include "app/shell/ShellHost.h"
#include "app/shell/ShellSession.h"
#include "app/startup/DefaultListReadAhead.h"
#include "app/startup/RunLoop.h"
#include "app/startup/SingleInstance.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"
#include "platform/OrderlyEnd.h"
#include "platform/Termination.h"

int KelvaroMain(int argc, char** argv) {
    // 1. The start tick, first thing.
    SetStartTick(platform::NowMs());
    platform::SetProgramArguments(argc, argv);
    // No write to a device, pipe or socket ends the process; the write fails instead.
    platform::IgnoreBrokenPipes();

    // A process re-executed by the crash handler only shows the box and sends the report.
    if (auto crash = platform::ParseCrashArguments(argc, argv)) RunCrashReport(*crash);

    // 2-3. Crashes from here on end in the report.
    platform::InstallCrashHandler(GetStartTick());
    // 4. The second instance hands its argument over and ends.
    int handOffStatus = 0;
    if (CheckSingleInstance(&handOffStatus)) return handOffStatus;
    // Without a display only a background playback run has anything to do: a player without
    // windows would keep the single-instance lock and take every later start's file unseen.
    const bool shellRun =
        platform::ProgramArgumentCount() >= 2 && IsShellAppArgument(Utf8ToWide(platform::ProgramArguments()[1]));
    // The default list is parsed on another core while the windowing system comes up.
    if (!shellRun) ReadDefaultListAhead();
    if (!shellRun && !platform::EnsureGuiApplication()) {
        LogLine("no display to show the player on (DISPLAY is not set or does not answer)");
        return 1;
    }
    platform::InstallTerminationHandler();
    // An end from under the run (Qt's, when the display goes away) still saves and stops.
    platform::SetOrderlyEnd(EndRunAtOnce);
    // 5.
    ReadAssociationState();
    // 9-10.
    RunLoop();
    if (IsShellHostAttached()) RunShellSession();
    // 11-15.
    UpdateMsnNowPlaying(true);
    Gui::Shutdown();
    StopGdiplus();
    platform::ShutdownGuiApplication();
    return 0;
}
