#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"

// A time in milliseconds in the glowing digit font, left-aligned or right-aligned within its
// width, fading toward full opacity while hovered and toward the window's target otherwise.
// A member of its window object; UI thread only.
class TimeDisplay : public GuiWidget {
public:
    ~TimeDisplay() override;

    // Destroy, append to the parent, join the tick. Set the bounds first.
    void Create(GuiContainer* parent, bool rightAligned);
    // Detached; alpha 0.
    void Destroy();

    void SetRightAligned(bool on);
    // Recomputes the alignment only when the time changed; true when it changed.
    bool SetTime(std::int64_t ms);
    std::int64_t Time() const { return timeMs_; }
    void SetTargetAlpha(std::uint8_t alpha) { targetAlpha_ = alpha; }
    std::uint8_t Alpha() const { return alpha_; }
    // Where the text starts inside the display: 0, or width - DurationTextWidth when right-aligned.
    std::int32_t TextOffset() const { return textOffset_; }

    void Tick(bool force) override;
    void Paint() override;
    void PaintAlpha() override;

private:
    void Align();

    std::int64_t timeMs_ = 0;
    std::int32_t textOffset_ = 0;
    bool rightAligned_ = false;
    std::uint8_t alpha_ = 0;
    std::uint8_t targetAlpha_ = 0;
};
