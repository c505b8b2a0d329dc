#pragma once

#include <json/json.h>

#include <string_view>

#include "core/settings/Settings.h"

// The settings file (SYSTEM/CONFIG): one JSON object, "version" 4096, written compactly with
// sorted keys and mode 0600. UI thread (reading runs the settings hooks, and the proxy password
// goes through the platform's protection).

inline constexpr int kConfigVersion = 4096;

enum class ConfigReadResult {
    Read,     // the file's values were taken
    Missing,  // no file: every value stays as it was
    Refused,  // there but unusable (unreadable, too large, no object, another "version"): nothing taken
    Salvaged, // damaged, but an object inside it was readable and was read as the file
};

// Reads the file into `settings`, in this order (several steps act at once, so the order counts):
// 1. "associate", "keyboard", "mouse", the theme keys, "eq" (each followed by its module's hook);
// 2. "proxy" (then its hook, which applies it);
// 3. "last_node";
// 4. the window keys;
// 5. the flat keys up to "taskbarwindow", then the player's hook (play order, volume, mute);
// 6. the resume rule (with the command-line path flag, which is then cleared), then the last
//    node's hook;
// 7. the flat keys after "taskbarwindow".
// A missing or unreadable key leaves its value as it was. A file whose "version" is an integer
// other than 4096 is ignored as a whole; a file without "version" is read.
ConfigReadResult ReadConfigFile(std::u16string_view path, Settings& settings);

// The same over a document already parsed (Read or Refused only).
ConfigReadResult ReadConfigDocument(const Json::Value& root, Settings& settings);

// Builds the document of every value (keys this program does not know are not kept).
Json::Value BuildConfigDocument(const Settings& settings);

// Saves BuildConfigDocument whole (temporary file, flush, rename; mode 0600). False when it could
// not be written, in which case the old file is as it was.
bool WriteConfigFile(std::u16string_view path, const Settings& settings);
