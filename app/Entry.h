#pragma once

// The program: runs the player, or the crash-report path when started for it.
// Returns the process exit status (255 when another instance took the argument).
int KelvaroMain(int argc, char** argv);
