#pragma once

#include <algorithm>
#include <cstdint>

// What a compositing desktop shows of a premultiplied pixel (0xAARRGGBB) over an opaque backdrop.
inline std::uint32_t Over(std::uint32_t premultiplied, std::uint32_t backdrop) {
    const std::uint32_t inv = 255 - (premultiplied >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c =
            ((premultiplied >> shift) & 0xFF) + (((backdrop >> shift) & 0xFF) * inv + 127) / 255;
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}
