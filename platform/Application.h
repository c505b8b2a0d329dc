#pragma once

namespace platform {

// Keeps the program's arguments for the Qt application; call first thing in main.
void SetProgramArguments(int argc, char** argv);
int ProgramArgumentCount();
char** ProgramArguments();
// This process's id (what a host application is told when the player attaches to it).
long CurrentProcessId();

// Creates the process's Qt application (widgets) on the calling thread, which becomes the UI
// thread, when none exists yet. False when no X display answers (no DISPLAY, or one that does not
// answer; a Wayland session's WAYLAND_DISPLAY alone is none), unless QT_QPA_PLATFORM names a
// headless platform ("offscreen", "minimal"), or when a Qt application of another kind (no GUI)
// exists.
bool EnsureGuiApplication();

// Destroys the Qt application that EnsureGuiApplication made. The entry calls it on the UI thread
// before returning from main, so that Qt is torn down while the program's objects still exist.
// Does nothing when there is none, when it was not made by EnsureGuiApplication, or when called
// from another thread. Never calling it is safe: the application is then left to the process's end
// (it is not destroyed during static destruction).
void ShutdownGuiApplication();

// True when a Qt application exists and the calling thread is its thread (the UI thread).
bool IsGuiThread();

}  // namespace platform
