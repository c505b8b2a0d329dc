#pragma once

#include <string>
#include <string_view>

// The program's icon as the desktop finds it by name: a PNG in the user's hicolor icon theme,
// $XDG_DATA_HOME/icons/hicolor/<size>x<size>/apps/kelvaro.png, named "kelvaro" by the desktop
// entry. Any thread.

inline constexpr std::string_view kProgramIconName = "kelvaro";

// The icon's PNG bytes (the program's APPICON resource); empty when it is missing or not a
// square PNG.
std::string_view ProgramIconPng();

// Where the icon goes under a data folder (ending with "/"); empty without an icon.
std::string ProgramIconPath(const std::string& dataFolder);
