#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Writes width x height pixels (top row first, little-endian ARGB words, not premultiplied) as a
// PNG file at the UTF-8 path. False when the size is not positive or the file cannot be written.
// Any thread.
bool WritePngFile(const std::string& path, const std::uint32_t* pixels, std::int32_t width, std::int32_t height);

}  // namespace platform
