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

}  // namespace platform
