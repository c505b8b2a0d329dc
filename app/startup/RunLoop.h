#pragma once

// The loop of windowed runs: services, windows, the UI loop, then everything stopped again;
// once more after a restart was requested. UI thread.
void RunLoop();

// Ends the UI loop and has the run loop start another pass (after the data folder moved).
void RequestRestart();
