#pragma once

#include <json/json.h>

#include "core/settings/Settings.h"

// The flat option keys of the settings file (the members of Settings from rememberMe to
// latestUpdateCheck). The reading order is the table's: first the keys up to "taskbarwindow",
// then (after the resume rule) the last four. Pure functions over the given values; any thread.

// Reads the keys of one stretch of the table; a missing or unreadable key leaves its value.
// "track_mode" outside 0..3 is ignored; "audio_volume" is clamped to 0..1.
void ReadFlatKeysUpToTaskbarWindow(const Json::Value& root, Settings& settings);
void ReadFlatKeysAfterTaskbarWindow(const Json::Value& root, Settings& settings);

// Writes every flat key.
void WriteFlatKeys(const Settings& settings, Json::Value& root);
