#pragma once

#include <cstdint>

namespace Json {
class Value;
}

// The skin colours of every window, with the colours derived from them, and the blur-behind
// choice. Process-wide; UI thread only (the settings store reads and writes it on that thread).
class Theme {
public:
    static constexpr std::uint32_t kDefaultBody = 0xFF404040u;
    static constexpr std::uint32_t kDefaultBorder = 0x00B0B0B0u;
    static constexpr std::uint32_t kDefaultAction = 0xFFFFA040u;
    // The alpha of the default border colour on systems without glass.
    static constexpr std::uint32_t kNonGlassBorderAlpha = 0x80u;

    // Reads "color_body", "color_border", "color_action" (numbers, signed or unsigned, or numeric
    // text) and "vista_aero" (boolean) from the settings object; a missing or unreadable key
    // leaves the current value.
    static void Load(const Json::Value& config);
    // Writes the four keys, the colours as unsigned numbers.
    static void Save(Json::Value& config);

    // The body colour, moved toward mid grey by 0x303030 when shaded (disabled or inactive).
    static std::uint32_t BodyColor(bool shaded = false);
    // BodyColor (shaded) moved toward mid grey by 0x202020.
    static std::uint32_t PanelColor(bool shaded = false);
    static std::uint32_t BorderColor();
    // The border colour for windows with no glass behind them: the border with its alpha raised to
    // at least that of the default for systems without glass. The border's alpha is the body's
    // opacity; the glass default leaves the body clear, which only suits a desktop that blurs
    // what lies behind the window.
    static std::uint32_t BorderColorWithoutGlass();
    static std::uint32_t ActionColor();
    // With accent: the action colour's RGB at alpha 0xFF (hot) or 0xE0. Otherwise the body
    // colour moved toward mid grey until its brightest channel lands on 224 (dark body) or 32
    // (light body), opaque; hot raises its contrast by 0x28 per channel.
    static std::uint32_t TextColor(bool hot = false, bool accent = false);
    // The body colour moved toward mid grey by 0xC0C0C0: glyphs and highlights.
    static std::uint32_t ContrastColor();

    // The body becomes c, and the border's RGB follows it (its brightest channel lands on 176)
    // while the border keeps its own alpha.
    static void SetBodyColor(std::uint32_t c);
    static void SetBorderColor(std::uint32_t c);
    static void SetActionColor(std::uint32_t c);

    static bool VistaAero();
    static void SetVistaAero(bool on);

    // Back to the defaults (tests, and a settings file that is thrown away).
    static void Reset();
};
