#pragma once

// Opening the player window at the start of a windowed run, and closing the windows at its end.
// UI thread only.

// Opens the player window of the stored mode: the mini player when `mini`, else the main player
// (also when the mini player cannot be made); then the panels take the places and the open state
// of that mode's layout record.
void OpenPlayerWindow(bool mini);

// The end of a windowed run: the mini-mode flag becomes "the main player has no native window";
// a minimised main player is shown normally first; the mode's layout record takes the panels'
// places and whether they are open; the windows close, every dialog and panel before the window
// that owns it, the players last; the hub goes last of all.
void SaveLayoutAndCloseWindows();

// The first half of that alone: the mini-mode flag and the layout record, the windows left open
// (for an end that cannot close them any more, the display being gone).
void SaveWindowLayout();
