#pragma once

#include <string>
#include <string_view>

// Finds a file of the folder (ending with "/") by its name with A-Z and a-z taken as the same
// ("Cover.JPG" for "cover.jpg"): the exact name first, else the first regular file of the folder
// whose name matches. True with its path. Any thread; reads the folder.
bool FindFolderFileNoCase(std::u16string_view folder, std::u16string_view name, std::u16string& path);
