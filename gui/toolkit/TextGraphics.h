#pragma once

#include <memory>
#include <string_view>

#include "gui/surface/SurfaceGraphics.h"
#include "platform/TextRenderer.h"

// The toolkit's drawing context over a surface's rows: it keeps the clip that a canvas sets and
// draws text through the platform's fonts straight into the rows. UI thread only.
class TextGraphics final : public SurfaceGraphics {
public:
    explicit TextGraphics(const SurfacePixels& pixels);

    void SetClip(const Rect& clip) override { clip_ = clip; }
    const Rect& Clip() const { return clip_; }

    // Draws the text into the box in the colour (full ARGB), cut to the clip. With hasAlpha the
    // pixels' alpha takes part in the blending; without it the drawn pixels become opaque.
    void DrawText(const platform::Font& font, int hint, std::u16string_view text, const platform::TextBox& box,
                  std::uint32_t argb, const platform::TextFormat& format, bool hasAlpha);

private:
    SurfacePixels pixels_;
    Rect clip_;
};

// The maker that surfaces use for their graphics context. StartGdiplus installs it.
std::unique_ptr<SurfaceGraphics> MakeTextGraphics(const SurfacePixels& pixels);
