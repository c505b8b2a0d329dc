#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gui/surface/Rect.h"

// What a dialog's shadow looks like over a white desktop, read on a picture of the screen: on
// each side, from the dialog's edge outwards, grey (never black, never white) next to the edge,
// growing lighter step by step, and white past the shadow's thickness. Returns what is wrong,
// empty when the shadow looks right. `at` gives the screen's 0xAARRGGBB at a desktop point.
inline std::string CheckShadowProfile(const std::function<std::uint32_t(std::int32_t, std::int32_t)>& at,
                                      const Rect& d) {
    struct Side {
        const char* name;
        std::int32_t x, y, dx, dy;
    };
    const Side sides[] = {{"top", d.x + d.w / 2, d.y - 1, 0, -1},
                          {"bottom", d.x + d.w / 2, d.y + d.h, 0, 1},
                          {"left", d.x - 1, d.y + d.h / 2, -1, 0},
                          {"right", d.x + d.w, d.y + d.h / 2, 1, 0}};
    std::string wrong;
    for (const Side& s : sides) {
        std::string seen;
        std::int32_t last = -1;
        bool ok = true;
        for (std::int32_t k = 0; k < 34; ++k) {
            const std::uint32_t p = at(s.x + s.dx * k, s.y + s.dy * k);
            const std::int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            seen += " " + std::to_string(r);
            if (r != g || g != b) ok = false;                  // grey only
            if (k == 0 && (r < 0x40 || r > 0xE8)) ok = false;  // next to the dialog: grey
            if (r < last) ok = false;                          // lighter outwards
            if (k >= 30 && r != 0xFF) ok = false;              // past the shadow: the white below
            last = r;
        }
        if (!ok) wrong += std::string(s.name) + ":" + seen + "\n";
    }
    return wrong;
}
