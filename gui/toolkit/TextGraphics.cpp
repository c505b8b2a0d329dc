/*
 * Hands text to the platform's font together with a surface's pixel rows and a clip that starts as
 * the whole surface.
 */
#include "gui/toolkit/TextGraphics.h"

TextGraphics::TextGraphics(const SurfacePixels& pixels) : pixels_(pixels), clip_{0, 0, pixels.width, pixels.height} {}

void TextGraphics::DrawText(const platform::Font& font, int hint, std::u16string_view text,
                            const platform::TextBox& box, std::uint32_t argb, const platform::TextFormat& format,
                            bool hasAlpha) {
    // The constructor is public and does not check the rows, so the maker's test alone would not
    // cover every context.
    if (!pixels_.first) return;
    const platform::TextPixels target{pixels_.first, pixels_.width, pixels_.height, pixels_.stride, hasAlpha};
    font.Draw(target, {clip_.x, clip_.y, clip_.w, clip_.h}, text, box, argb, hint, format);
}

std::unique_ptr<SurfaceGraphics> MakeTextGraphics(const SurfacePixels& pixels) {
    if (!pixels.first || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    return std::make_unique<TextGraphics>(pixels);
}
