#include "gui/toolkit/GuiLoop.h"

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Termination.h"

namespace Gui {
namespace {

// Touched only by the UI thread.
bool gRunning = false;

}  // namespace

void Start() { gRunning = true; }

bool IsRunning() { return gRunning; }

void Shutdown() { gRunning = false; }

void Run() {
    while (gRunning) {
        platform::PumpMessages();
        if (platform::IsTerminationRequested()) Shutdown();
        Tick(false);
        platform::SleepMs(1);
    }
}

void Tick(bool) {
    // The widgets' tick list comes with the toolkit's windows; until then there is nothing to tick.
}

}  // namespace Gui
