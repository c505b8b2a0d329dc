#pragma once

#include <cstdint>
#include <string_view>

#include "gui/dialogs/TextBlock.h"
#include "gui/elements/GuiContainer.h"

// A word-wrapped text in 19 px lines on a panel with rounded corners. A text of three or more
// lines shows only two until the user clicks the view (a chevron in its bottom-right corner shows
// while the mouse is over it); a second click collapses it again. The height glides toward its
// target on the tick, and LayoutChanged tells the owner at each change so that it can move what
// lies below. A member of its owner; UI thread only.
class ExpandableTextView : public GuiWidget {
public:
    static constexpr std::int32_t kLineHeight = 19;
    // The inner margin on every side.
    static constexpr std::int32_t kMargin = 5;

    ExpandableTextView() = default;

    // Detaches, wraps to width - 10, joins the parent, takes the target height at once (no
    // animation) and joins the tick. Set the bounds first.
    void Create(GuiContainer* parent);
    // Wraps the text; the height then moves toward the new target on the ticks.
    void SetText(std::u16string_view text);
    // Shown lines and target height from the line count and the expanded state.
    void UpdateLayout();

    bool IsExpanded() const { return expanded_; }
    bool IsExpandable() const { return expandable_; }
    bool IsPressed() const { return pressed_; }
    bool IsTextSet() const { return textSet_; }
    std::int32_t ShownLines() const { return shownLines_; }
    std::int32_t TargetHeight() const { return targetHeight_; }
    const TextBlock& Block() const { return block_; }

    // Wraps again to the new width - 10.
    void OnSize() override;
    // One step of the height toward the target: (|difference| >> 2) + 2, never past it.
    void Tick(bool force) override;
    void Paint() override;
    // Only while expandable: hovered = strictly inside the view (and its clip).
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool LButtonDown() override;
    // A click anywhere on the view flips the expanded state.
    void LButtonUp() override;

    // When the expanded state flips and on every tick that changed the height; nothing here.
    virtual void LayoutChanged() {}

private:
    TextBlock block_;
    bool pressed_ = false;
    bool expanded_ = false;
    bool expandable_ = false;
    bool textSet_ = false;
    std::int32_t shownLines_ = 1;
    std::int32_t targetHeight_ = kLineHeight + 2 * kMargin;
};
