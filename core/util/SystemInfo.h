#pragma once

#include <string>

// Facts about the program's surroundings. Folder paths end with "/".

// The folder of the running program; empty when it cannot be found. Any thread.
std::u16string GetProgramFolder();

// The user's data folder (XDG data home), created when missing; empty when there is none. Any thread.
std::u16string GetAppDataFolder();

// Kept for the settings' defaults and the font choice, which differ on systems older than the
// one this build runs on: always true here.
constexpr bool IsVistaOrLater() { return true; }

// Whether the desktop composites windows now (needed for the blur behind the translucent
// windows): the display server is asked at each call (a round trip or two on the program's own
// connection), and windows are told when the answer changed. UI thread.
bool IsCompositionEnabled();
