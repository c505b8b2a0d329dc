#pragma once

#include "core/settings/Settings.h"

// Where each of the five panels stands and whether it is open, one record per player mode (the
// settings' "layout": record 0 beside the main player, record 1 beside the mini player). The
// records are restored when the mode changes and when the program starts, and captured when the
// mode is left and at the end of a run. UI thread only.

// The record of the main player mode (mini false) or of the mini player mode.
LayoutRecord& ModeLayout(bool mini);

// Each panel's rectangle (kept by its window object also while it is closed) and, as its flag,
// whether it has a native window now.
void CaptureWindowLayout(LayoutRecord& layout);
// Closes every panel whose flag is off, then gives every panel its rectangle (when the record
// knows one), then opens every panel whose flag is on, pumping the messages after each opening;
// each step in panel order. A rectangle outside every monitor is applied as it is.
void ApplyWindowLayout(const LayoutRecord& layout);
// Both records take the panels' rectangles as they stand, with the first run's flags: beside the
// main player the navigator, music list, lyric panel and equaliser open; beside the mini player only
// the mini lyric bar. Run at the start of each pass, before the settings are read.
void ResetWindowLayouts();
