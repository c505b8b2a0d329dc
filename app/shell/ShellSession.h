#pragma once

// The background playback run for a host application: after the windowed run's loop, while a
// host is attached. Services in their background form, the shell window as the main window, a
// loop that pumps, ticks and keeps the host alive, then the end: the shell window destroyed, the
// messenger's line cleared, the services stopped without saving. A termination request of the
// system ends it too. UI thread.
void RunShellSession();
