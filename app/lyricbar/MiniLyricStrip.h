#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"
#include "gui/surface/AlphaMask.h"
#include "gui/surface/Canvas.h"

class LyricView;

// The mini lyric bar's one line: the horizontal lyric row drawn light on the border colour with a
// soft glow, faded out at both ends, so that over the desktop only the glowing text is opaque. The
// bar sets the lyrics and the strip's opacity; the strip draws itself again on every paint. A
// member of its window object; UI thread only.
class MiniLyricStrip : public GuiWidget {
public:
    // Both ends fade over this many pixels.
    static constexpr std::int32_t kEndFade = 40;
    static constexpr std::uint32_t kHighlightColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNormalColor = 0xFFC0C0C0u;

    ~MiniLyricStrip() override;

    // Destroy, then append to the parent. Set the bounds first.
    void Create(GuiContainer* parent, LyricView* lyrics);
    void Destroy();

    void SetStripAlpha(std::uint8_t alpha) { stripAlpha_ = alpha; }
    std::uint8_t StripAlpha() const { return stripAlpha_; }

    void Paint() override;
    void PaintAlpha() override;

    // Draws the strip's surface and glow for the lyrics' current state without painting it
    // anywhere; for the paint, the tests and the probe.
    void BuildStrip();
    const Surface& Strip() const { return strip_; }
    const AlphaMask& Glow() const { return glow_; }

private:
    void DrawLyrics();

    LyricView* lyrics_ = nullptr;
    std::uint8_t stripAlpha_ = 0;
    Canvas strip_;
    AlphaMask glow_;
};
