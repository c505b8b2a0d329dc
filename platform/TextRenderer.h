#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Text measuring and drawing straight into 32-bit pixel rows, in fonts made by family name.
// Two backends: the system's font rasteriser (fontconfig fonts through Qt), and a fixed-advance
// fake for tests (see UseFakeTextForTesting). UI thread only.

enum class TextAlign : std::uint8_t { Near, Center, Far };

// How a text is laid out in its box. The default is the typographic layout: top-left, wrapped
// at word boundaries to the box's width, and not cut to the box (only the pixels' clip cuts).
struct TextFormat {
    TextAlign align = TextAlign::Near;      // horizontal
    TextAlign lineAlign = TextAlign::Near;  // vertical
    bool noWrap = false;                    // one line per line break, never wrapped
    bool ellipsis = false;                  // with noWrap: a line too long ends in "…"
    bool clipToBox = false;                 // nothing outside the box
};

// Rendering hints, numbered as in the toolkit's font records. Every value draws anti-aliased
// grey-scale text except the two single-bit ones; the grid-fitting ones hint the outlines.
inline constexpr int kTextHintSystemDefault = 0;
inline constexpr int kTextHintSingleBitPerPixelGridFit = 1;
inline constexpr int kTextHintSingleBitPerPixel = 2;
inline constexpr int kTextHintAntiAliasGridFit = 3;
inline constexpr int kTextHintAntiAlias = 4;
inline constexpr int kTextHintClearTypeGridFit = 5;

struct TextBox {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// The rows drawn into: top row first, rows `stride` bytes apart, little-endian ARGB words.
// With hasAlpha the alpha bytes take part in the blending; without it they are ignored and the
// drawn pixels become opaque.
struct TextPixels {
    std::uint32_t* first = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    bool hasAlpha = false;
};

// A rectangle of pixels (x, y, w, h) that drawing may touch.
struct TextClip {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

class Font {
public:
    virtual ~Font() = default;
    virtual float PixelSize() const = 0;
    virtual bool IsBold() const = 0;
    // The bounds of the text laid out from (x, y) in a box without width or height: one line per
    // line break. An empty text gives width and height 0.
    virtual TextBox Measure(std::u16string_view text, float x, float y, int hint, const TextFormat& format) const = 0;
    // Draws the text into the box in the colour (ARGB, its alpha included), touching only
    // pixels inside the clip and the rows. Bad arguments draw nothing.
    virtual void Draw(const TextPixels& pixels, const TextClip& clip, std::u16string_view text, const TextBox& box,
                      std::uint32_t argb, int hint, const TextFormat& format) const = 0;
};

// True when the family can be used (it is installed, or the fake knows it).
bool HasFontFamily(std::string_view family);

// A font of the family at the size in pixels, regular or bold. Null when the family is not
// installed or no font system is available (no display platform at all).
std::unique_ptr<Font> CreateFont(std::string_view family, float pixelSize, bool bold);

// Tests: fonts made from now on are fakes with fixed advances (half the pixel size for a UTF-16
// unit below U+1100, the whole pixel size for the others; lines 5/4 of the pixel size high),
// every family except `missingFamilies` exists, and drawing records the call instead of
// drawing. Off returns to the system's fonts (fonts made before keep their backend).
void UseFakeTextForTesting(bool on, std::vector<std::string> missingFamilies = {});

// One recorded draw of a fake font.
struct FakeTextDraw {
    std::u16string text;
    TextBox box;
    TextClip clip;
    std::uint32_t argb = 0;
    float pixelSize = 0;
    bool bold = false;
};
// The draws recorded since the last call, oldest first.
std::vector<FakeTextDraw> TakeFakeTextDrawsForTesting();

}  // namespace platform
