#pragma once

// The toolkit's run state and the UI loop. UI thread only.
namespace Gui {

// Sets the running flag (before the windows are built).
void Start();
bool IsRunning();
// Clears the running flag: the way to end Run (the hub window, the shell window and the restart
// path call it).
void Shutdown();
// While running: pump every pending message, tick, sleep 1 ms. A termination request of the
// system (SIGTERM, SIGINT, SIGHUP) ends it like Shutdown.
void Run();
// The toolkit's animation clock: ticks the registered widgets at most once per 40 ms, or at once
// when forced.
void Tick(bool force);

}  // namespace Gui
