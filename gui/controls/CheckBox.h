#pragma once

#include <cstdint>
#include <string>

#include "gui/elements/GuiContainer.h"

// A check box with a caption to its right, 19 px high. It toggles on the press and reports
// through the parent's OnCheckBoxToggled. A member of its window object; UI thread only.
class CheckBox : public GuiWidget {
public:
    static constexpr std::int32_t kHeight = 19;

    // Caption = text and width = its width in font 0 + 22 (measured once the toolkit's fonts
    // exist). Null or empty empties the caption and makes the width the box's own 20 px.
    void SetCaption(const char16_t* text);
    void SetCaption(std::u16string_view text);
    const std::u16string& CaptionText() const { return caption_; }
    void SetChecked(bool checked) { checked_ = checked; }
    bool IsChecked() const { return checked_; }
    // Destroy, append to the parent, height 19. No tick.
    void Create(GuiContainer* parent);
    void Destroy() { Detach(); }

    void Paint() override;
    // When hovered: toggles, redraws, tells the parent. Always false (no capture).
    bool LButtonDown() override;

private:
    std::u16string caption_;
    bool checked_ = false;
};
