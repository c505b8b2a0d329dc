#pragma once

// Opening the player window at the start of a windowed run, and closing the windows at its end.
// UI thread only.

// Opens the player window of the stored mode: the mini player and the mini lyric bar when `mini`,
// else the main player (also when the mini player cannot be made). The lyric panel follows its
// entry in the mode's layout.
void OpenPlayerWindow(bool mini);

// The end of a windowed run: the mini-mode flag becomes "the main player has no native window";
// a minimised main player is shown normally first; the mode's layout record takes the panels'
// places and whether they are open; the windows close; the hub goes last.
void SaveLayoutAndCloseWindows();
