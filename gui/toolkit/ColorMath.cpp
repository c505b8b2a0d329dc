/*
 * Saturating colour arithmetic: ColorAdd and ColorSub run through PerChannel, and the two contrast
 * helpers choose between them by brightness.
 */
#include "gui/toolkit/ColorMath.h"

namespace {

// Works in int so that results can leave the byte range before clamping: 0x10 - 0x28 is -24 and
// becomes 0. The alpha of b is ignored.
template <typename Op>
std::uint32_t PerChannel(std::uint32_t a, std::uint32_t b, Op op) {
    std::uint32_t out = a & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int v = op(static_cast<int>((a >> shift) & 255), static_cast<int>((b >> shift) & 255));
        const int clamped = v < 0 ? 0 : (v > 255 ? 255 : v);
        out |= static_cast<std::uint32_t>(clamped) << shift;
    }
    return out;
}

}  // namespace

std::uint8_t ColorBrightness(std::uint32_t c) {
    const std::uint8_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    std::uint8_t m = r > g ? r : g;
    return m > b ? m : b;
}

std::uint32_t ColorAdd(std::uint32_t a, std::uint32_t b) {
    return PerChannel(a, b, [](int x, int y) { return x + y; });
}

std::uint32_t ColorSub(std::uint32_t a, std::uint32_t b) {
    return PerChannel(a, b, [](int x, int y) { return x - y; });
}

// Brightness is the largest channel, so pure blue counts as bright and is darkened.
std::uint32_t ColorTowardMid(std::uint32_t c, std::uint32_t delta) {
    return ColorBrightness(c) < 128 ? ColorAdd(c, delta) : ColorSub(c, delta);
}

std::uint32_t ColorAwayFromMid(std::uint32_t c) {
    return ColorBrightness(c) < 128 ? ColorSub(c, 0x282828) : ColorAdd(c, 0x282828);
}
