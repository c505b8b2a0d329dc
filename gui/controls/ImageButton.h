#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"
#include "gui/surface/Rect.h"

class Surface;

// A clickable glyph: a cell of a skin bitmap drawn at a fading opacity, one pixel lower and
// tinted toward the action colour while pressed. Reports clicks through the parent's
// OnImageButtonClick. A member of its window object; UI thread only.
class ImageButton : public GuiWidget {
public:
    ImageButton() = default;
    ~ImageButton() override;

    // image = the surface (not owned; it must outlive the button), source = its current clip
    // rectangle (select the cell first), offsets 0. Null clears the image.
    void SetImage(Surface* image);
    // Where the glyph is drawn relative to the button's rectangle.
    void SetOffset(std::int32_t x, std::int32_t y);
    void SetNormalAlpha(std::uint8_t alpha) { normalAlpha_ = alpha; }
    // Destroy, then append to the parent and join the tick. Set the bounds first.
    void Create(GuiContainer* parent);
    // Detached; alpha 0 and not pressed (the button fades in again after the next Create).
    void Destroy();

    void Show() override;
    void Hide() override;
    void Tick(bool force) override;
    void Paint() override;
    void PaintAlpha() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    // True (the parent captures the button until the button-up) when the press was on it.
    bool LButtonDown() override;
    void LButtonUp() override;
    // A double click on the button counts as a second click; true when it was hovered.
    bool DoubleClick() override;

    // The parent's OnImageButtonClick with this button.
    virtual void Clicked();

    std::uint8_t Alpha() const { return alpha_; }
    std::uint8_t NormalAlpha() const { return normalAlpha_; }
    bool IsPressed() const { return pressed_; }
    Surface* Image() const { return image_; }
    const Rect& Source() const { return source_; }

private:
    template <class Draw>
    void DrawGlyph(Draw draw);
    Surface* image_ = nullptr;
    Rect source_;
    std::int32_t offsetX_ = 0;
    std::int32_t offsetY_ = 0;
    std::uint8_t alpha_ = 0;
    std::uint8_t normalAlpha_ = 192;
    bool pressed_ = false;
};
