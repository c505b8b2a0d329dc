#pragma once

#include "core/settings/Settings.h"

// Reading and writing the settings of the data folder's system folder (DataFolders.h): CONFIG and,
// while an account is remembered, VERIFY. UI thread.

// Reads CONFIG into the settings, then VERIFY when "remember_me" is set. Nothing is read while the
// system folder is not set. Without a file that could be read, the player's group is applied
// with the record's values all the same (the output's gain follows the volume shown). Called by
// the service start.
void LoadSettings(Settings& settings);
inline void LoadSettings() { LoadSettings(gSettings); }

// Collects the modules' live values (CollectSettings), writes CONFIG, then writes VERIFY when
// "remember_me" is set or deletes it when not. A CONFIG that the last reading refused is first
// kept as CONFIG.BAK. A VERIFY that could not be opened in this run (its key was not available)
// is left as it is while no account is to be remembered. True when everything was written; false
// (each old file kept as it was) when the system folder is not set or a save failed. Called by
// the service stop of a windowed run only: a background playback run writes nothing.
bool SaveSettings(Settings& settings);
inline bool SaveSettings() { return SaveSettings(gSettings); }

// The mouse-wheel hook setting (bit 0 of "mouse" "define"): setting it applies it at once through
// the Mouse settings hook. Called by the options window.
void SetMouseWheelHook(bool on);
bool IsMouseWheelHookEnabled();
