// The glow filters: the blurred mask behind light text, and the round halo around an icon.

#include <algorithm>
#include <array>
#include <cmath>

#include "gui/surface/AlphaMask.h"
#include "gui/surface/Surface.h"

namespace {

struct GlowTap {
    int dx;
    int dy;
    double weight;  // (2 - distance)^2
};

// The 13 offsets with dx^2 + dy^2 <= 4 (those at distance 2 weigh nothing but are kept for clarity).
std::array<GlowTap, 13> MakeGlowTaps() {
    // The array is filled exactly: the centre (weight 4), four neighbours at distance 1 (weight
    // 1), four diagonals (about 0.34) and four at distance 2 (weight 0).
    std::array<GlowTap, 13> taps{};
    std::size_t n = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 > 4) continue;
            const double falloff = 2.0 - std::sqrt(static_cast<double>(d2));
            taps[n++] = {dx, dy, falloff * falloff};
        }
    }
    return taps;
}

}  // namespace

void BuildGlowMask(const Surface& surface, AlphaMask& mask) {
    if (surface.IsEmpty() || !mask.Resize(surface.Width(), surface.Height())) return;
    // Resize keeps old bytes at an equal size and leaves new ones unset, but opens the clip fully
    // either way, so this clears the whole mask.
    mask.Clear();
    for (int round = 0; round < 4; ++round) {
        for (std::int32_t y = 0; y < surface.Height(); ++y) {
            const std::uint32_t* s = surface.Row(y);
            std::uint8_t* m = mask.Row(y);
            for (std::int32_t x = 0; x < surface.Width(); ++x) {
                const std::uint32_t blue = s[x] & 255;
                const std::uint32_t f = m[x];
                // Every round brings the source's blue back in and adds a quarter of the mask, so
                // the core stays bright while the blur spreads: blue 200 over mask 100 gives 200 +
                // 25 = 225.
                m[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, std::max(blue, f) + (f >> 2)));
            }
        }
        mask.Blur3x3();
    }
}

void Surface::MakeGlowFrom(const Surface& src) {
    if (src.IsEmpty()) {
        Free();
        return;
    }
    AlphaMask mask;
    // src is not read after this copy, so it may be this same surface, whose pixels Create
    // replaces.
    src.CopyAlphaToMask(mask);
    if (mask.IsEmpty()) return;
    // Two extra pixels on each side match the offset of 2 that GlowFromMask subtracts.
    if (!Create(mask.Width() + 4, mask.Height() + 4, true)) return;
    Fill(0);
    GlowFromMask(mask);
}

void Surface::GlowFromMask(const AlphaMask& mask) {
    if (!rows_) return;
    static const std::array<GlowTap, 13> taps = MakeGlowTaps();
    for (std::int32_t i = 0; i < height_; ++i) {
        std::uint32_t* row = rows_[i];
        for (std::int32_t j = 0; j < width_; ++j) {
            const std::int32_t mx = j - 2;
            const std::int32_t my = i - 2;
            std::uint32_t alpha = 255;
            if (mask.Get(mx, my) != 255) {
                double best = 0.0;
                for (const GlowTap& tap : taps) {
                    // Dividing by the centre weight 4 lets the centre count in full, while a 255
                    // at distance 1 gives 63 and on a diagonal 21. The strongest tap wins rather
                    // than the sum, and taps outside the mask's clip read as 0.
                    const double value = mask.Get(mx + tap.dx, my + tap.dy) * tap.weight / 4.0;
                    best = std::max(best, value);
                }
                alpha = static_cast<std::uint32_t>(best);
            }
            row[j] = (row[j] & 0x00FFFFFFu) | alpha << 24;
        }
    }
}
