#pragma once

#include <cstdint>

#include "gui/controls/EditBox.h"

// A rounded edit box of at most 64 characters with a clear button at its right end (a magnifier
// while it is empty). Pressing the button and releasing it over it empties the box. UI thread
// only.
class SearchBox : public EditBox {
public:
    static constexpr std::int32_t kHeight = 19;
    static constexpr std::int32_t kMaxLength = 64;
    static constexpr std::int32_t kMarginLeft = 9;
    static constexpr std::int32_t kMarginRight = 20;

    // Height 19, then EditBox::Create with 64 characters.
    bool Create(GuiContainer* parent);
    void Destroy();

    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool LButtonDown() override;
    void LButtonUp() override;
    void Redraw() override;

    // Clear; in a dialog its focused widget lets go (it gets OnKillFocus and LButtonUp); then
    // Cleared.
    virtual void ClearAndNotify();
    // After the box was emptied by its button or ClearAndNotify.
    virtual void Cleared() {}

    void ShowSearchGlyph(bool on) { showSearchGlyph_ = on; }
    bool IsOverClearZone() const { return overClearZone_; }
    bool IsClearArmed() const { return clearArmed_; }
    std::uint8_t ClearButtonAlpha() const { return clearAlpha_; }
    std::uint8_t FrameHighlight() const { return frameHighlight_; }

private:
    std::uint8_t frameHighlight_ = 255;
    std::uint8_t clearAlpha_ = 255;
    bool overClearZone_ = false;
    bool clearArmed_ = false;
    bool showSearchGlyph_ = true;
};
