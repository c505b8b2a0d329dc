#pragma once

// The lyric panel's entry in the per-mode window layout of the settings: where it stood and
// whether it was open. UI thread only.

// The panel's slot in a layout record.
inline constexpr int kLyricPanelLayoutSlot = 2;

// At the start of a windowed run: the panel takes the rectangle the mode's record holds (when it
// holds one) and opens when the record marks it visible.
void ApplyLyricPanelLayout(bool mini);
// At the end of the run: the mode's record gets the panel's rectangle and whether it is open.
void CaptureLyricPanelLayout(bool mini);
