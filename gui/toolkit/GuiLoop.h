#pragma once

class TickList;
class TickListener;

// The toolkit's run state, the UI loop and the 40 ms animation clock. UI thread only, except
// where a function says otherwise.
namespace Gui {

// The regular tick interval in milliseconds.
inline constexpr unsigned kTickIntervalMs = 40;

// Sets the running flag (before the windows are built); also makes sure surfaces can draw text
// (StartGdiplus).
void Start();
// False once Shutdown ran or the system asked the program to end (SIGTERM, SIGINT, SIGHUP): every
// modal loop tests it, so each one ends on such a request as well.
bool IsRunning();
// Clears the running flag, frees the shared popup canvas and the three fonts: the way to end
// Run (the hub window, the shell window and the restart path call it). After it no new fonts
// are made.
void Shutdown();
// While running: pump every pending message, tick, wait for the next round (WaitForNextRound).
// A termination request of the system (SIGTERM, SIGINT, SIGHUP) ends it like Shutdown.
void Run();
// The end of a round of every loop of the UI thread (Run, the modal loops, the move and size
// loop): sleeps until a message or an event of the desktop arrives, a timer is due or the next
// tick is, so that an idle program does not wake a thousand times a second.
void WaitForNextRound();

// The animation clock, called from Run, from every modal loop and from the hub's 40 ms timer.
// Unless forced it does nothing until the clock is past the next tick time; then (forced or not)
// the next tick time becomes now + 40 ms, and one pass ticks every listener, followed by the
// pending cursor refresh. A list without listeners skips the refresh too.
void Tick(bool force);

// The process-wide tick list (also reached through AddTickListener and RemoveTickListener).
// Its Add and Remove may be called from any thread.
TickList& Ticks();
void AddTickListener(TickListener* listener);
void RemoveTickListener(TickListener* listener);

// The pending cursor refresh: at the end of the next tick pass the window under the pointer sees
// a fresh mouse move (platform::RefreshPointerHover) and re-evaluates its hover states after
// windows or contents moved under a still mouse. Every real mouse move cancels it.
void RequestCursorRefresh();
void CancelCursorRefresh();
bool IsCursorRefreshPending();

// Tests: the next tick time back to 0, so that the next Tick (false) ticks.
void ResetTickClockForTesting();

}  // namespace Gui
