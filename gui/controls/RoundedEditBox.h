#pragma once

#include <cstdint>

#include "gui/controls/EditBox.h"

// An edit box between two rounded end caps 9 px wide that light up while it is hovered or has
// the focus. 19 px high. UI thread only.
class RoundedEditBox : public EditBox {
public:
    static constexpr std::int32_t kHeight = 19;
    static constexpr std::int32_t kMargin = 9;

    // Height 19, then EditBox::Create.
    bool Create(std::int32_t maxLength, GuiContainer* parent);

    void Tick(bool force) override;
    void Paint() override;
    void Redraw() override;

    std::uint8_t FrameHighlight() const { return frameHighlight_; }

protected:
    // The frame highlight steps toward 255 while hovered or focused, else toward 0; true when it
    // changed.
    bool StepFrameHighlight();

    std::uint8_t frameHighlight_ = 255;
};

// The clip of a frame drawn around the box: its rectangle widened by the margins, inside the
// box's own clip when it has one.
Rect FramePaintClip(const GuiWidget& box, std::int32_t left, std::int32_t right);

// Columns sx .. sx + sw - 1 of both layers of the frame caps (Skin::FrameCaps) at (dx, y): the
// faint disc at discAlpha under the ring at its own alpha.
void DrawFrameCapColumns(Surface& target, Surface& caps, std::int32_t sx, std::int32_t sw, std::int32_t dx,
                         std::int32_t y, std::uint8_t discAlpha);
