#pragma once

#include <cstdint>
#include <string>

#include "gui/elements/GuiContainer.h"

struct GuiFont;

// One line of text, vertically centred, left-aligned, not wrapped. A member of its window
// object; UI thread only.
class Label : public GuiWidget {
public:
    // Not owned; null = font 0 of GetGuiFont (taken on the first paint).
    void SetFont(const GuiFont* font) { font_ = font; }
    // 0 = the theme's text colour (not hot, no accent); else a full ARGB colour.
    void SetColor(std::uint32_t argb) { color_ = argb; }
    // Null empties the text.
    void SetText(const char16_t* text);
    void SetText(std::u16string_view text);
    const std::u16string& Text() const { return text_; }
    // Destroy, append to the parent, join the tick.
    void Create(GuiContainer* parent);
    void Destroy() { Detach(); }

    void Paint() override;

private:
    std::uint32_t color_ = 0;
    const GuiFont* font_ = nullptr;
    std::u16string text_;
};
