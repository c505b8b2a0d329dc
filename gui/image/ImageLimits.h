#pragma once

#include <cstdint>

// The largest picture the image loader decodes from a file: 2048 x 2048 pixels (16 MiB).
inline constexpr std::int64_t kMaxDecodedImagePixels = 2048LL * 2048;
