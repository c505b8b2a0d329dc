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

// Whether the desktop composites windows (needed for the blur behind the translucent windows).
// The first answer is remembered for the life of the process. Any thread; the first call
// asks the display server and may take one round trip.
bool IsCompositionEnabled();
