#pragma once

#include <cstdint>

// The music list window among the program's windows: the toggle of the main player's list button
// and the main menu, and the hub's list notifications. UI thread only.

// Closes the window when it is open, else opens it.
void ToggleMusicListWindow();

// The hub's NOTIFY_ codes that concern the window: a tab or a list selected, a list changed, the
// now-playing changed. Nothing while the window is closed.
void ForwardListNotification(std::uintptr_t code);
