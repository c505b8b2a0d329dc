#pragma once

// The loop of windowed runs: services, windows, the UI loop, then everything stopped again;
// once more after a restart was requested. UI thread.
void RunLoop();

// Ends the UI loop and has the run loop start another pass (after the data folder moved).
void RequestRestart();

// What is left of the run when it is being ended from under its loop (a library's exit(): Qt's,
// when the display went away): the layout of the open windows kept, the running services stopped,
// which saves the settings and lists of a windowed run. Safe after the run's own end. UI thread.
void EndRunAtOnce();
