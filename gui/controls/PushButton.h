#pragma once

#include <cstdint>
#include <string>

#include "gui/elements/GuiContainer.h"

// A text button on the skinned face ("GUI25"), with an optional drop arrow at its right end.
// Reports clicks through the parent's OnButtonClick. A member of its window object; UI thread only.
class PushButton : public GuiWidget {
public:
    PushButton() = default;
    ~PushButton() override;

    // Null or empty empties the caption; the cached width is measured again on the next paint.
    void SetCaption(const char16_t* text);
    void SetCaption(std::u16string_view text);
    // The caption, null when it is empty.
    const char16_t* Caption() const { return caption_.empty() ? nullptr : caption_.c_str(); }
    // A 10 px down arrow at the right end (the equaliser's preset button).
    void ShowDropArrow() { dropArrow_ = true; }
    // Destroy; width raised to at least 25; y moved by (height - 25) / 2; height 26; append to the
    // parent; join the tick. Set the bounds first.
    void Create(GuiContainer* parent);
    // Hover alpha 0, not pressed, detached.
    void Destroy();

    void Tick(bool force) override;
    void Paint() override;
    // Hovered = inside the button less a one-pixel border; true when that changed.
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool LButtonDown() override;
    void LButtonUp() override;

    // The parent's OnButtonClick with this button.
    virtual void Clicked();

    std::uint8_t HoverAlpha() const { return hoverAlpha_; }
    bool IsPressed() const { return pressed_; }
    bool HasDropArrow() const { return dropArrow_; }

private:
    std::u16string caption_;
    bool dropArrow_ = false;
    std::uint8_t hoverAlpha_ = 0;
    bool pressed_ = false;
    // The caption's pixel width, -1 while not measured.
    std::int32_t captionWidth_ = -1;
};
