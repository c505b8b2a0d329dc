/*
 * Renders the now-playing texts into a private strip and blends that strip onto the window's
 * canvas. The owner sets texts and hover fade; Paint then calls BuildStrip, which compares them,
 * the size and the border colour with the last drawn state and redraws only on a difference.
 * PaintAlpha adds the same strip's alpha without building it, so it has to follow Paint. The hover
 * fade acts in two ways: the main variant fades its right end inside the strip, the mini variant
 * dims the whole strip when it is blended.
 */
#include "app/skins/TickerStrip.h"

#include <algorithm>

#include "gui/controls/ControlCanvas.h"
#include "gui/surface/AlphaMask.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Blur.h"

namespace {

// The ticker's icons are never set: the text starts this far from the left.
constexpr std::int32_t kTextLeft = 5;
// How far the next text starts below the current one when it slides in.
constexpr std::int32_t kSlideDistance = 16;
// The band over the right end of the main strip, under the window's buttons, and its fade.
constexpr std::int32_t kButtonBand = 64;
constexpr std::int32_t kBandFade = 24;

std::uint32_t WithAlpha(std::uint32_t c, std::uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }

// Draws one line, vertically centred in the box, not wrapped.
void DrawLine(Canvas& s, const std::u16string& text, const Rect& box, std::uint32_t color, std::uint32_t alpha) {
    if (text.empty() || alpha == 0) return;
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    s.SetColor(WithAlpha(color, std::min<std::uint32_t>(alpha, 255)));
    DrawText(s, GetGuiFont(kGuiFontNormal), text, box, &format);
}

}  // namespace

TickerStrip::~TickerStrip() { Destroy(); }

void TickerStrip::Create(GuiContainer* parent, Variant variant) {
    Destroy();
    variant_ = variant;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void TickerStrip::Destroy() {
    Detach();
    strip_.Free();
    // The forgotten state also covers a change of variant, which is not among the compared values:
    // Create comes through here before it sets the new one.
    drawn_ = Drawn{};
}

void TickerStrip::SetTexts(const TickerTexts& texts) {
    texts_ = texts;
    // The alphas in BuildStrip depend on this range: a step of 17 would make 240 - 15 * 17
    // negative, which as an unsigned value would be drawn fully opaque.
    texts_.fadeStep = std::clamp(texts_.fadeStep, 0, 16);
}

void TickerStrip::BuildStrip() {
    if (w_ <= 0 || h_ <= 0) {
        strip_.Free();
        return;
    }
    const std::uint32_t border = Aero::PaintedBorderColor();
    if (!strip_.IsEmpty() && drawn_.w == w_ && drawn_.h == h_ && drawn_.hoverFade == hoverFade_ &&
        drawn_.border == border && drawn_.texts.fadeStep == texts_.fadeStep && drawn_.texts.title == texts_.title &&
        drawn_.texts.current == texts_.current && drawn_.texts.next == texts_.next)
        return;
    // Recorded before the surface is made. If Create then fails, the strip is empty and the test
    // above lets the next call try again.
    drawn_ = Drawn{texts_, hoverFade_, border, w_, h_};
    // 1.
    if (strip_.Width() != w_ || strip_.Height() != h_) {
        strip_.Free();
        if (!strip_.Create(w_, h_, true)) return;
    }
    strip_.MakeGdiBacked();
    strip_.SetClipRect(0, 0, w_, h_);
    strip_.Fill(0xFF000000u);
    const std::int32_t s = texts_.fadeStep;
    // During a change-over both lines move up one pixel per step while their alphas cross. At step
    // 4 the current text is 4 px up with alpha 180 and the next one 12 px below the line with
    // alpha 60; at step 16 the current one is gone and the next stands in its place with alpha
    // 240.
    const std::uint32_t currentAlpha = s > 0 ? 240 - 15 * s : 255;
    const std::uint32_t nextAlpha = 15 * s;
    // 2. (and again in 3. in the text colour of the glow pass)
    const auto drawTexts = [&](std::uint32_t color) {
        Rect line{kTextLeft, 0, w_ - kTextLeft, h_};
        if (variant_ == Variant::kMain) {
            // With an odd height the second line gets the extra row: 33 splits into 16 and 17.
            const std::int32_t half = h_ / 2;
            DrawLine(strip_, texts_.title, Rect{kTextLeft, 0, w_ - kTextLeft, half}, color, 255);
            line = Rect{kTextLeft, half, w_ - kTextLeft, h_ - half};
        }
        DrawLine(strip_, texts_.current, Rect{line.x, line.y - s, line.w, line.h}, color, currentAlpha);
        if (s > 0)
            DrawLine(strip_, texts_.next, Rect{line.x, line.y + kSlideDistance - s, line.w, line.h}, color, nextAlpha);
    };
    drawTexts(0xFFFFFFFFu);
    // 3.
    AlphaMask mask;
    // The mask has to be taken now, while the strip holds white text on black; the next fill wipes
    // that picture, and the mask comes back as the strip's alpha at the end.
    BuildGlowMask(strip_, mask);
    // The more opaque the border colour, the less is taken off it: alpha 255 gives 0x414141, alpha
    // 0 gives 0x808080.
    const std::uint32_t darken = 0x808080u - (border >> 24) / 4 * 0x010101u;
    strip_.Fill(0xFF000000u | ColorSub(border, darken));
    std::uint32_t textColor = 0xFFFFFFFFu;
    if (variant_ == Variant::kMain) {
        const std::uint8_t bright = ColorBrightness(border);
        // The text is the border colour lifted by what its brightness lacks to 240, so a
        // brightness of 100 adds 140 to each channel. Above 240 the text turns black instead.
        textColor = bright > 240 ? 0xFF000000u : 0xFF000000u | ColorAdd(border, (240u - bright) * 0x010101u);
    }
    drawTexts(textColor);
    strip_.SetClipRect(0, 0, w_, h_);
    strip_.SetAlphaFromMask(mask);
    // 4. (main) The right end, under the window's buttons, fades out as the buttons fade in, so
    // that the text never runs under them.
    if (variant_ == Variant::kMain && hoverFade_ != 0) {
        // At full hover the cover is 191, which leaves an opaque pixel an alpha of 64. In a strip
        // 200 px wide the ramp runs from x 112 to 136, and x 124 gets half the cover, 95. The
        // alpha is scaled in place, which works because the strip was drawn afresh just above.
        const std::int32_t cover = hoverFade_ * 3 / 4;
        const std::int32_t bandX = std::max(0, w_ - kButtonBand);
        for (std::int32_t x = std::max(0, bandX - kBandFade); x < w_; ++x) {
            const std::int32_t a = x >= bandX ? cover : cover * (x - (bandX - kBandFade)) / kBandFade;
            for (std::int32_t y = 0; y < h_; ++y) {
                std::uint32_t& p = strip_.Row(y)[x];
                const std::uint32_t pa = (p >> 24) * static_cast<std::uint32_t>(255 - a) / 255;
                p = (p & 0x00FFFFFFu) | (pa << 24);
            }
        }
    }
}

namespace {

// The main variant stays at 255 because its fade is already in the strip's own alpha. The mini one
// falls to 64 at full hover.
std::uint8_t StripOpacity(TickerStrip::Variant variant, std::uint8_t hoverFade) {
    if (variant == TickerStrip::Variant::kMain) return 255;
    return static_cast<std::uint8_t>(255 - hoverFade * 3 / 4);
}

}  // namespace

void TickerStrip::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    BuildStrip();
    if (strip_.IsEmpty()) return;
    const Rect abs = AbsoluteRect();
    ClipScope clip(*canvas, abs);
    if (!clip.active()) return;
    canvas->DrawSurfaceAlpha(strip_, abs.x, abs.y, StripOpacity(variant_, hoverFade_));
}

void TickerStrip::PaintAlpha() {
    if (strip_.IsEmpty()) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    ClipScope clip(*canvas, abs);
    if (!clip.active()) return;
    // The opacity must equal the one in Paint, or the window's alpha would not match the colours
    // drawn there.
    canvas->UnionAlpha(strip_, abs.x, abs.y, StripOpacity(variant_, hoverFade_));
}
