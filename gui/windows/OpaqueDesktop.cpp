/*
 * Rewrites the pixels of the clip area in place, one colour channel at a time.
 */
#include "gui/windows/OpaqueDesktop.h"

#include "gui/surface/Surface.h"

void FlattenOverBackdrop(Surface& surface, std::uint32_t backdrop) {
    if (surface.IsEmpty()) return;
    for (std::int32_t y = surface.ClipTop(); y <= surface.ClipBottom(); ++y) {
        std::uint32_t* row = surface.Row(y);
        for (std::int32_t x = surface.ClipLeft(); x <= surface.ClipRight(); ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t s = (p >> shift) & 0xFF;
                const std::uint32_t b = (backdrop >> shift) & 0xFF;
                // Adding 127 rounds to the nearest value: 101 at alpha 128 over 0 is 12928 / 255,
                // about 50.7, and gives 51 where plain division gives 50.
                out |= ((s * a + b * (255 - a) + 127) / 255) << shift;
            }
            row[x] = out;
        }
    }
}
