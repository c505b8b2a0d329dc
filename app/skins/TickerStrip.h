#pragma once

#include <cstdint>
#include <string>

#include "gui/elements/GuiContainer.h"
#include "gui/surface/Canvas.h"

// What the ticker shows at one moment: the title (the main variant's first line), the current
// rotating text and the one sliding in, and the slide step (0 none, 1..16 during a change-over).
struct TickerTexts {
    std::u16string title;
    std::u16string current;
    std::u16string next;
    std::int32_t fadeStep = 0;
};

// The now-playing texts drawn white with a soft glow on the border colour: one sliding line
// (mini variant) or the title over a sliding second line (main variant). The window sets the
// texts and its hover fade before it paints. A member of its window object; UI thread only.
class TickerStrip : public GuiWidget {
public:
    enum class Variant { kMini, kMain };

    ~TickerStrip() override;

    // Destroy, append to the parent, join the tick. Set the bounds first.
    void Create(GuiContainer* parent, Variant variant);
    void Destroy();

    void SetTexts(const TickerTexts& texts);
    const TickerTexts& Texts() const { return texts_; }
    // The window's hover fade (0..255).
    void SetHoverFade(std::uint8_t fade) { hoverFade_ = fade; }
    Variant GetVariant() const { return variant_; }

    void Paint() override;
    void PaintAlpha() override;

    // The strip as drawn by the last paint (opaque colours, the glow as alpha); for tests and the
    // probe.
    const Surface& Strip() const { return strip_; }
    // Draws the strip's surface for the current texts without painting it anywhere (nothing when
    // it already shows them).
    void BuildStrip();

private:
    Variant variant_ = Variant::kMain;
    TickerTexts texts_;
    std::uint8_t hoverFade_ = 0;
    Canvas strip_;
    // What the strip was last drawn for: it is drawn again only when one of these changed.
    struct Drawn {
        TickerTexts texts;
        std::uint8_t hoverFade = 0;
        std::uint32_t border = 0;
        std::int32_t w = -1, h = -1;
    } drawn_;
};
