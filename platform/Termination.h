#pragma once

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP into a request that the UI loop reads, so that the program
// saves and stops as it does when the user quits. Call once on the main thread.
void InstallTerminationHandler();
bool IsTerminationRequested();
// The same request as a signal makes (tests, and a loop that must end the program). Any thread.
void RequestTermination();
// Forgets a request (a new pass of the run loop starts clean).
void ClearTerminationRequest();

// A write to a pipe, socket or device whose reader has gone fails with EPIPE instead of ending
// the process: SIGPIPE gets a handler that does nothing. A handler rather than SIG_IGN, so every
// program this one executes (the shell of an ALSA pipe device, a helper tool) starts with the
// default again and ends quietly when its own reader goes. Call first thing in main; calling it
// again does no harm.
void IgnoreBrokenPipes();

}  // namespace platform
