#include <cstdint>

#include "gui/skin/Skin.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/Theme.h"

namespace Skin {
namespace {

struct DrawnImages {
    Surface frameCaps, dot5, dot7, softSpot20, cornerMask;
};

// Process-wide; UI thread only.
DrawnImages& Images() {
    static DrawnImages images;
    return images;
}

// A work surface of size x size in the colour at alpha 0, with alpha(d²) at every pixel, where d²
// is measured from the centre given as the offset of pixel 0 (the offsets fall by one per pixel).
template <typename AlphaRule>
bool ShapeWork(Surface& work, std::int32_t size, std::uint32_t rgb, std::int32_t firstOffset, AlphaRule alpha) {
    if (!work.Create(size, size, true)) return false;
    work.Fill(rgb & 0x00FFFFFFu);
    for (std::int32_t y = 0; y < size; ++y) {
        const std::int32_t oy = firstOffset - y;
        std::uint32_t* row = work.Row(y);
        for (std::int32_t x = 0; x < size; ++x) {
            const std::int32_t ox = firstOffset - x;
            row[x] = (rgb & 0x00FFFFFFu) | std::uint32_t{alpha(ox * ox + oy * oy)} << 24;
        }
    }
    return true;
}

void Reduce(Surface& work, int times) {
    for (int i = 0; i < times; ++i) work.HalveSize();
}

// A disc or spot of the final size: work eight times larger, centre between the middle pixels.
template <typename AlphaRule>
Surface& MadeRound(Surface& cached, std::int32_t finalSize, AlphaRule alpha) {
    if (!cached.IsEmpty()) return cached;
    Surface work;
    const std::int32_t size = finalSize * 8;
    if (ShapeWork(work, size, 0xFFFFFFFFu, size / 2 - 1, alpha)) {
        Reduce(work, 3);
        work.CopyTo(cached);
    }
    return cached;
}

}  // namespace

Surface& FrameCaps() {
    Surface& caps = Images().frameCaps;
    if (!caps.IsEmpty()) return caps;
    const std::uint32_t color = Theme::ContrastColor();
    // The caps' centre is pixel (76, 76) of the 152 x 152 work surfaces.
    Surface ring, disc;
    const bool made =
        ShapeWork(ring, 152, color, 76, [](std::int32_t d2) -> std::uint8_t { return d2 > 4899 && d2 <= 5329 ? 240 : 0; }) &&
        ShapeWork(disc, 152, color, 76, [](std::int32_t d2) -> std::uint8_t { return d2 <= 5329 ? 32 : 0; });
    if (!made) return caps;
    Reduce(ring, 3);
    Reduce(disc, 3);
    if (!caps.Create(19, 38, true)) return caps;
    caps.Fill(color & 0x00FFFFFFu);
    caps.DrawSurface(ring, 0, 0, true);
    caps.DrawSurface(disc, 0, 19, true);
    return caps;
}

Surface& Dot5() {
    return MadeRound(Images().dot5, 5, [](std::int32_t d2) -> std::uint8_t { return d2 < 361 ? 255 : 0; });
}

Surface& Dot7() {
    return MadeRound(Images().dot7, 7, [](std::int32_t d2) -> std::uint8_t { return d2 < 729 ? 255 : 0; });
}

Surface& SoftSpot20() {
    return MadeRound(Images().softSpot20, 20, [](std::int32_t d2) -> std::uint8_t {
        return d2 < 6241 ? static_cast<std::uint8_t>((6241 - d2) * 255 / 6241) : 0;
    });
}

Surface& CornerMask() {
    Surface& mask = Images().cornerMask;
    if (!mask.IsEmpty()) return mask;
    Surface work;
    if (ShapeWork(work, 160, 0xFFFFFFFFu, 79, [](std::int32_t d2) -> std::uint8_t { return d2 > 6241 ? 255 : 0; })) {
        Reduce(work, 4);
        work.CopyTo(mask);
    }
    return mask;
}

void FreeDrawnImages() {
    Images().frameCaps.Free();
    Images().dot5.Free();
    Images().dot7.Free();
    Images().softSpot20.Free();
    Images().cornerMask.Free();
}

}  // namespace Skin
