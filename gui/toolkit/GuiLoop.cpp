#include "gui/toolkit/GuiLoop.h"

#include <cstdint>

#include "gui/skin/PopupCanvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/TickList.h"
#include "platform/Clock.h"
#include "platform/FilePickers.h"
#include "platform/Messages.h"
#include "platform/Termination.h"
#include "platform/window/NativeWindow.h"

namespace Gui {
namespace {

// Touched only by the UI thread.
bool gRunning = false;
std::uint64_t gNextTick = 0;
bool gCursorRefresh = false;

}  // namespace

void Start() {
    StartGdiplus();
    gRunning = true;
}

// A termination request counts at once, so that every modal loop (message and input dialogs,
// menus, the move and size loop) ends on it as well as Run.
bool IsRunning() { return gRunning && !platform::IsTerminationRequested(); }

void Shutdown() {
    gRunning = false;
    // A picker up (the tray menu's exit, chosen meanwhile) ends with the loops it runs inside.
    platform::CancelOpenPickers();
    FreePopupCanvas();
    FreeGuiFonts();
}

void Run() {
    while (gRunning) {
        platform::PumpMessages();
        if (platform::IsTerminationRequested()) Shutdown();
        Tick(false);
        WaitForNextRound();
    }
}

// A tick is due once the clock has passed the next tick time.
void WaitForNextRound() { platform::WaitForMessages(gNextTick + 1); }

TickList& Ticks() {
    static TickList list;
    return list;
}

void AddTickListener(TickListener* listener) { Ticks().Add(listener); }

void RemoveTickListener(TickListener* listener) { Ticks().Remove(listener); }

void Tick(bool force) {
    // 1.
    const std::uint64_t now = platform::NowMs();
    if (!force && now <= gNextTick) return;
    gNextTick = now + kTickIntervalMs;
    // 2-5. The pass returns at once when the list is empty or a pass already runs on this thread.
    Ticks().RunPass([] {
        if (!gCursorRefresh) return;
        gCursorRefresh = false;
        // The window under the still pointer sees a fresh mouse move.
        platform::RefreshPointerHover();
    });
}

void RequestCursorRefresh() { gCursorRefresh = true; }

void CancelCursorRefresh() { gCursorRefresh = false; }

bool IsCursorRefreshPending() { return gCursorRefresh; }

void ResetTickClockForTesting() { gNextTick = 0; }

}  // namespace Gui
