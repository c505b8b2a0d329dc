#pragma once

#include <cstdint>

// The toolkit's rectangle: left, top, width, height. A point (px, py) is inside when
// x <= px < x + w and y <= py < y + h. The default rectangle is all zero.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    void Set(std::int32_t nx, std::int32_t ny, std::int32_t nw, std::int32_t nh) {
        x = nx;
        y = ny;
        w = nw;
        h = nh;
    }
    // x + w, in 64 bits so that no rectangle overflows.
    std::int64_t Right() const { return std::int64_t{x} + w; }
    bool Contains(std::int32_t px, std::int32_t py) const {
        return x <= px && px < Right() && y <= py && py < std::int64_t{y} + h;
    }
    bool operator==(const Rect&) const = default;
};
