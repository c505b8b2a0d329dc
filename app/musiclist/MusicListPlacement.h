#pragma once

#include <cstdint>

#include "core/settings/Settings.h"

// The music list window among the program's windows: the toggle of the main player's list button
// and the main menu, its place in the window layout records, and the hub's list notifications.
// UI thread only.

// The window's slot in the layout records.
inline constexpr int kMusicListLayoutPanel = 1;

// Closes the window when it is open, else opens it.
void ToggleMusicListWindow();

// Stores the window's rectangle (kept also while it is closed) and whether it is open.
void CaptureMusicListLayout(LayoutRecord& record);
// Closes the window when the record says closed, gives it the record's rectangle when one is
// known, and opens it when the record says open.
void ApplyMusicListLayout(const LayoutRecord& record);

// The hub's NOTIFY_ codes that concern the window: a tab or a list selected, a list changed, the
// now-playing changed. Nothing while the window is closed.
void ForwardListNotification(std::uintptr_t code);
