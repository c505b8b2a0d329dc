#pragma once

// The service start and stop, in their two forms: the windowed run (shell = false) and the
// background playback run for a host application (shell = true). UI thread.

void StartServices(bool shell);

// Saves (windowed run only), clears the services-running flag, waits for the workers, empties
// the caches and releases the HTTP layer. Runs once per start: a second call does nothing.
void StopServices(bool shell);

// StopServices in the form the running services were started in; nothing when none run.
void StopRunningServices();
