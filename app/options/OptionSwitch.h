#pragma once

#include <cstdint>
#include <string_view>

#include "gui/surface/Rect.h"

class Surface;

// The drawing of every setting on the custom-drawn option pages: a 15 px high field with the
// label inside its left end and the switch (20 px, dark when off, a check when on) at its right
// end; the button variant has no switch and centres its text. UI thread only.

inline constexpr std::int32_t kOptionSwitchHeight = 15;

struct OptionSwitch {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    // 0 none, 1 blue, 2 red, 3 amber, 4 green: how the field is shifted toward mid grey.
    std::int32_t tint = 0;

    Rect Bounds() const { return {x, y, w, kOptionSwitchHeight}; }
    bool Contains(std::int32_t px, std::int32_t py) const {
        return px >= x && px < x + w && py >= y && py < y + kOptionSwitchHeight;
    }
};

// The field colour before its tint, and the tint deltas by tint number (0 outside 0..4).
std::uint32_t OptionFieldColor(bool enabled, bool hovered);
std::uint32_t OptionTintDelta(std::int32_t tint);

// Draws the switch at (ox + x, oy + y).
void DrawOptionSwitch(Surface& canvas, std::int32_t ox, std::int32_t oy, const OptionSwitch& s, std::u16string_view label,
                      bool on, bool enabled, bool hovered);
// The push-button variant: the field without the switch, its text centred.
void DrawOptionButton(Surface& canvas, std::int32_t ox, std::int32_t oy, const OptionSwitch& s, std::u16string_view label,
                      bool enabled, bool hovered);
// The text colour of the page helps: the theme's text colour at alpha 0xA0.
std::uint32_t OptionHelpColor();
// One line of centred text in the rectangle, in the canvas' current colour.
void DrawCentredLine(Surface& canvas, std::u16string_view text, const Rect& r);
