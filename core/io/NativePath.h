#pragma once

#include <string>
#include <string_view>

// File names on this system are bytes, UTF-8 by convention. A UTF-16 path converts only when it
// is not empty, holds no NUL and no lone surrogate other than the byte units of a name that is
// not UTF-8 (TextConvert.h: NameBytesToWide), which become their bytes again. Returns false and
// leaves `out` empty when the path cannot be expressed. Pure function.
bool ToNativePath(std::u16string_view path, std::string& out);

// The program's text of a path as the system gives it: UTF-8 where it is, every other byte as its
// byte unit (TextConvert.h: NameBytesToWide), so that ToNativePath gives the same bytes back.
// Pure function.
std::u16string FromNativePath(std::string_view native);
