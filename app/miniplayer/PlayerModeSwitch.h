#pragma once

// Swapping the two player windows. Each window keeps its own rectangle while closed, so each
// mode comes back where the user last left its player. UI thread only.

// With the main player open: it closes and the mini player opens; otherwise the mini player
// closes and the main player opens. The window opened is the docking leader. Gives true when the
// mini player is the one open afterwards.
bool SwitchPlayerMode();

// The mini player mode: the main player has no native window.
bool IsMiniPlayerMode();
