#pragma once

#include <json/json.h>

#include "core/settings/Settings.h"

// The window keys of the settings file: "player", "miniplayer", "layout", "minibar", "topmost",
// "content_search_tab" and "option_tab". UI thread (reading hands each value to its window
// through the settings hooks).

// Reads the keys in that order. "player" and "miniplayer" are taken only when "x", "y", "w" and
// "h" are all readable integers; each value taken goes to its window's hook (PlayerWindows after
// the two bounds, Layout, then NavigatorTab and OptionsTab when read).
void ReadWindowSettings(const Json::Value& root, Settings& settings);

// Writes the keys; bounds, rectangles and tabs that are not known are left out.
void WriteWindowSettings(const Settings& settings, Json::Value& root);
