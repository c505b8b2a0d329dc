/*
 * Keeps the skin's colours and the glass choice in one process-wide state. Derived shades are
 * computed from the body and action colours on each request, so a changed base colour shows in the
 * next call. The border is stored on its own: setting the body recomputes its RGB, whereas loading
 * takes body and border independently.
 */
#include "gui/toolkit/Theme.h"

#include <json/value.h>

#include "core/json/JsonGetters.h"
#include "core/util/SystemInfo.h"
#include "gui/toolkit/ColorMath.h"

namespace {

struct ThemeState {
    std::uint32_t body = Theme::kDefaultBody;
    // Before Vista the default border becomes 0x80B0B0B0 instead of 0x00B0B0B0, since the alpha is
    // replaced and the RGB kept.
    std::uint32_t border = IsVistaOrLater()
                               ? Theme::kDefaultBorder
                               : (Theme::kNonGlassBorderAlpha << 24) | (Theme::kDefaultBorder & 0x00FFFFFFu);
    std::uint32_t action = Theme::kDefaultAction;
    bool vistaAero = IsVistaOrLater();
};

// The process-wide theme; UI thread only.
ThemeState& State() {
    static ThemeState state;
    return state;
}

void LoadColor(const Json::Value& config, const char* key, std::uint32_t& color) {
    std::int32_t value = 0;
    // The cast keeps the bit pattern, so a colour stored as a negative number comes back intact:
    // -1 becomes 0xFFFFFFFF.
    if (JsonGetInt(JsonMember(config, key), value)) color = static_cast<std::uint32_t>(value);
}

}  // namespace

void Theme::Load(const Json::Value& config) {
    LoadColor(config, "color_body", State().body);
    LoadColor(config, "color_border", State().border);
    LoadColor(config, "color_action", State().action);
    bool aero = false;
    if (JsonGetBool(JsonMember(config, "vista_aero"), aero)) State().vistaAero = aero;
}

void Theme::Save(Json::Value& config) {
    config["color_body"] = Json::UInt(State().body);
    config["color_border"] = Json::UInt(State().border);
    config["color_action"] = Json::UInt(State().action);
    config["vista_aero"] = State().vistaAero;
}

std::uint32_t Theme::BodyColor(bool shaded) {
    return shaded ? ColorTowardMid(State().body, 0x303030) : State().body;
}

std::uint32_t Theme::PanelColor(bool shaded) { return ColorTowardMid(BodyColor(shaded), 0x202020); }

std::uint32_t Theme::BorderColor() { return State().border; }

std::uint32_t Theme::BorderColorWithoutGlass() {
    const std::uint32_t border = State().border;
    if ((border >> 24) >= kNonGlassBorderAlpha) return border;
    return (kNonGlassBorderAlpha << 24) | (border & 0x00FFFFFFu);
}

std::uint32_t Theme::ActionColor() { return State().action; }

std::uint32_t Theme::TextColor(bool hot, bool accent) {
    if (accent) return (State().action & 0x00FFFFFFu) | (hot ? 0xFF000000u : 0xE0000000u);
    const std::uint32_t b = State().body;
    const std::uint32_t d = ColorBrightness(b);
    // The distance from the body's brightness to its target. The default body has brightness 64,
    // giving 224 - 64 = 160; a brightness of 200 gives 168. The result stays within 96..224, so
    // multiplying by 0x010101 repeats it in each channel without a carry.
    const std::uint32_t k = d < 128 ? 224 - d : d - 32;
    const std::uint32_t t = ColorTowardMid(b, k * 0x010101u);
    return hot ? ColorAwayFromMid(t) : t;
}

std::uint32_t Theme::ContrastColor() { return ColorTowardMid(State().body, 0xC0C0C0); }

void Theme::SetBodyColor(std::uint32_t c) {
    State().body = c;
    const std::uint32_t d = ColorBrightness(c);
    // One equal step for all three channels. For 0x404040 it is 176 - 64 = 112, giving 0xB0B0B0,
    // the RGB of the default border.
    const std::uint32_t rgb = d <= 176 ? ColorAdd(c, (176 - d) * 0x010101u) : ColorSub(c, (d - 176) * 0x010101u);
    State().border = (State().border & 0xFF000000u) | (rgb & 0x00FFFFFFu);
}

void Theme::SetBorderColor(std::uint32_t c) { State().border = c; }

void Theme::SetActionColor(std::uint32_t c) { State().action = c; }

bool Theme::VistaAero() { return State().vistaAero; }

void Theme::SetVistaAero(bool on) { State().vistaAero = on; }

// Builds a fresh state, so the system check behind the border and glass defaults runs again.
void Theme::Reset() { State() = ThemeState{}; }
