#pragma once

#include <memory>
#include <string_view>

#include "platform/TextRenderer.h"

// The font record that every text operation takes: the platform's font (null while not made)
// and the rendering hint applied when drawing or measuring with it. UI thread only.
struct GuiFont {
    std::unique_ptr<platform::Font> font;
    int hint = platform::kTextHintSystemDefault;

    bool IsMade() const { return font != nullptr; }
    // Deletes the font; the record is then "no font".
    void Free() { font.reset(); }
};

// Frees whatever the record held, then makes the family's font at the size in pixels, bold or
// regular, and stores the hint. False (the record stays empty) when the family is missing.
bool CreateGuiFont(std::string_view family, float pixelSize, bool bold, int hint, GuiFont& out);
