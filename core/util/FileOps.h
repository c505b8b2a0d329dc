#pragma once

#include <string_view>

// Small file-system checks on UTF-16 paths (converted to UTF-8 for the system). An empty path
// is "nothing" and gives false. Any thread.

// True when the path exists and is a folder; a symbolic link to a folder counts.
bool IsDirectory(std::u16string_view path);

// Removes the file (a symbolic link itself, never its target; never a folder). When the system
// refuses for lack of permission, the file is made writable for its owner and removed once more.
// Returns true when the file was removed.
bool DeleteFileForced(std::u16string_view path);
