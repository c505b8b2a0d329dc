#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A decoded picture: width x height pixels, top row first, little-endian ARGB words (bytes blue,
// green, red, alpha), not premultiplied.
struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes a BMP, GIF (first frame), JPEG, PNG or ICO file held in memory. Transparent parts come
// out as if drawn on black, and every pixel is opaque. False, with `out` emptied, when the bytes
// are not a picture the system can read, when the picture is damaged, or when it would have more
// than maxPixels pixels (checked before the pixels are allocated). Any thread.
bool DecodeImage(const void* data, std::size_t size, std::int64_t maxPixels, DecodedImage& out);

}  // namespace platform
