#pragma once

#include <string>
#include <string_view>

// File names on this system are UTF-8. A UTF-16 path converts only when it is not empty, holds
// no NUL and no lone surrogate (which would otherwise become U+FFFD and name another file).
// Returns false and leaves `out` empty when the path cannot be expressed. Pure function.
bool ToNativePath(std::u16string_view path, std::string& out);
