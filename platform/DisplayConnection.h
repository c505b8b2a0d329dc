#pragma once

namespace platform {

// The Qt application's connection to its X server. When the server goes away (the session ends,
// the display dies), Qt's X plugin ends the process with exit(1) from inside its event processing,
// and exit's handlers would then destroy static state under the program's running threads. The
// loss is made the program's own end instead: the pump stops handing events to Qt once the
// connection has broken and requests termination, so every loop ends and the run saves and stops
// as on SIGTERM; and should Qt get there first (the connection breaks while it processes events),
// its exit() runs the program's orderly end before any exit handler (RunOrderlyEndAtExit).

// Starts watching the connection of the Qt application just made: a Qt message handler (Qt says
// why before it ends the process) that arms the orderly end once the connection has broken. Does
// nothing when the application does not run on X. UI thread.
void WatchDisplayConnection();
// Stops watching, before the application and its connection are destroyed. UI thread.
void StopWatchingDisplayConnection();
// True once the watched connection has broken; then requests termination and arms the orderly
// end at exit (the first time, it also says so on standard error). Any thread.
bool IsDisplayConnectionLost();

}  // namespace platform
