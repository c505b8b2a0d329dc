#pragma once

#include <cstdint>
#include <string_view>

// Opens the path as a FileSource (so a registered memory file counts as existing) and stores its
// size. On failure stores 0 and returns false. Any thread.
bool TryGetFileSize(std::u16string_view path, std::int64_t& size);
