#pragma once

#include <string_view>

// A list or store file that is there but cannot be read whole is moved aside to its name +
// ".damaged" (replacing an older one) before anything writes over it, so that a later save keeps
// what the user had. True when it was moved. Logs one line. Any thread.
bool SetAsideDamagedFile(std::u16string_view path);

// True when something is at the path and it is not empty (an empty file holds nothing to keep).
bool HasFileContent(std::u16string_view path);
