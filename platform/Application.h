#pragma once

namespace platform {

// Keeps the program's arguments for the Qt application; call first thing in main.
void SetProgramArguments(int argc, char** argv);
int ProgramArgumentCount();
char** ProgramArguments();

// Creates the process's Qt application (widgets) on the calling thread, which becomes the UI
// thread, when none exists yet. False when no display platform can be opened.
bool EnsureGuiApplication();

}  // namespace platform
