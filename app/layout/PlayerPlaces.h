#pragma once

// The two player windows' own places in the settings ("player", "miniplayer"): given to the
// windows when the settings are read (each first moved onto the nearest monitor), and taken from
// them before the settings are written. UI thread only.

// Sets the settings hook of the player windows' group. Before the first service start.
void InstallPlayerPlaceLinks();
