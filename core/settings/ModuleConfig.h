#pragma once

#include <json/json.h>

#include "core/settings/Settings.h"

// The members of the settings file that other modules own: how the record keeps them. Each Read
// takes what is readable and leaves the rest as it was; each Write puts the member into `root`.
// Pure functions over the given values; any thread.

// "associate": elements with a non-empty "key" and "value" string; an extension already kept gets
// the new ProgID, a new one is appended.
void ReadAssociationConfig(const Json::Value& root, Settings& settings);
void WriteAssociationConfig(const Settings& settings, Json::Value& root);

// "keyboard" (when an object): "multimedia", "hotkey", and the first nine elements of "define".
void ReadKeyboardConfig(const Json::Value& root, KeyboardConfig& keyboard);
void WriteKeyboardConfig(const KeyboardConfig& keyboard, Json::Value& root);

// "mouse" {"define"}.
void ReadMouseConfig(const Json::Value& root, Settings& settings);
void WriteMouseConfig(const Settings& settings, Json::Value& root);

// "color_body", "color_border", "color_action" (written as unsigned numbers, read with the
// integer rules, so signed and unsigned both work) and "vista_aero".
void ReadThemeConfig(const Json::Value& root, ThemeConfig& theme);
void WriteThemeConfig(const ThemeConfig& theme, Json::Value& root);

// "eq": "enable", "preset" (0..22, anything else ignored) and the first 11 values of "user_def".
// "output": {"type", "id"}; an unreadable member keeps the record's value.
void ReadOutputConfig(const Json::Value& root, OutputChoice& output);
void WriteOutputConfig(const OutputChoice& output, Json::Value& root);

void ReadEqConfig(const Json::Value& root, EqConfig& eq);
void WriteEqConfig(const EqConfig& eq, Json::Value& root);

// "layout": for record r (0, 1) and panel p (0..4) the keys r p "v" (visible), and "x", "y", "w",
// "h"; a rectangle is taken only when all four are readable.
void ReadLayoutConfig(const Json::Value& root, std::array<LayoutRecord, 2>& layout);
void WriteLayoutConfig(const std::array<LayoutRecord, 2>& layout, Json::Value& root);

// Reads "x", "y", "w" and "h" of `object`: true and `rect` set only when all four are readable
// integers.
bool ReadSettingsRect(const Json::Value& object, SettingsRect& rect);
