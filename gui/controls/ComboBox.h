#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/DropDownList.h"
#include "gui/elements/GuiContainer.h"

// A one-line selection field: the selected item's text, or while nothing is selected its caption
// dimmed and centred; a press opens the drop-down list of its items below it. Keeps its selection
// and text across openings. A member of its window object; UI thread only.
class ComboBox : public GuiWidget {
public:
    static constexpr std::int32_t kHeight = 19;

    ComboBox() = default;
    // Closes the drop-down.
    ~ComboBox() override;

    // Detaches, selects nothing, height 19, joins the parent and the tick. Set the bounds first.
    void Create(GuiContainer* parent);
    void SetCaption(std::u16string_view text) { caption_.assign(text); }
    // Null empties the text.
    void SetText(const char16_t* text);
    void SetText(std::u16string_view text) { text_.assign(text); }
    void AddItem(std::u16string_view text) { items_.emplace_back(text); }
    // Removes every item and scrolls the drop-down back to the top.
    void ClearItems();
    // An index outside the items empties the text and selects nothing (-1); otherwise the text
    // becomes the item's. SelectionChanged with the stored index follows either way.
    void Select(std::int32_t index);
    std::int32_t SelectedIndex() const { return selected_; }

    const std::u16string& Caption() const { return caption_; }
    const std::u16string& Text() const { return text_; }
    const std::vector<std::u16string>& Items() const { return items_; }
    std::uint8_t FrameAlpha() const { return frameAlpha_; }
    DropDownList& DropDown() { return dropDown_; }

    // The frame highlight fades in (step 24) while hovered and the drop-down is closed, out
    // otherwise.
    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    // When hovered and the drop-down is closed: opens it. Returns whether it is hovered.
    bool LButtonDown() override;

    // After every Select; nothing here.
    virtual void SelectionChanged(std::int32_t index) { (void)index; }

private:
    std::u16string caption_;
    std::u16string text_;
    std::vector<std::u16string> items_;
    std::int32_t selected_ = -1;
    std::uint8_t frameAlpha_ = 255;
    DropDownList dropDown_;
};
