#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/surface/Rect.h"

class Surface;

// A text broken into lines no wider than the wrap width, measured in font 0. A run of ASCII
// letters and digits is never broken (Latin words wrap at spaces and punctuation); any other
// character may start a line, so Chinese wraps between any two characters. A line feed always
// ends a line; other control characters are dropped; a surrogate pair stays whole. A word wider
// than the width stands alone on an overlong line. UI thread only (it measures with the toolkit's
// font).
class TextBlock {
public:
    static constexpr std::int32_t kDefaultWidth = 128;

    // Stores and wraps; null clears the text and the lines.
    void SetText(const char16_t* text);
    void SetText(std::u16string_view text);
    // Wraps again when the width differs.
    void SetWidth(std::int32_t px);

    std::int32_t Width() const { return width_; }
    const std::u16string& Text() const { return text_; }
    const std::vector<std::u16string>& Lines() const { return lines_; }
    std::int32_t LineCount() const { return static_cast<std::int32_t>(lines_.size()); }
    bool IsValidLine(std::int32_t i) const { return i >= 0 && i < LineCount(); }

    // Line i in the surface's current colour, font 0, vertically centred and left-aligned in the
    // rectangle, not wrapped; nothing for an invalid i.
    void DrawLine(Surface& surface, std::int32_t i, const Rect& rect) const;

private:
    void Wrap();

    std::int32_t width_ = kDefaultWidth;
    std::u16string text_;
    std::vector<std::u16string> lines_;
};
