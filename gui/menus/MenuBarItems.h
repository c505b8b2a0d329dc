#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/surface/ImageRef.h"

// One drop-down button of a menu bar: its text, whether it can be opened, the icon it shows
// while the mouse is away from the bar, and its width (text width + 24, from Measure).
struct MenuBarItem {
    std::u16string text;
    bool enabled = true;
    ImageRef icon;
    std::int32_t width = 0;
};

// The buttons of a menu bar in order, with their total width. UI thread only.
class MenuBarItemList {
public:
    static constexpr std::int32_t kTextMargin = 24;

    void Append(const MenuBarItem& item);
    void Clear();
    // Only when items changed since the last measure: each item's width from its text (font 0),
    // and the total.
    void Measure();
    // The sum of the widths of items 0 .. n-1: the offset of item n from the bar's first item.
    std::int32_t WidthOfFirst(std::int32_t n) const;

    const std::vector<MenuBarItem>& Items() const { return items_; }
    // Nothing for an index out of range.
    void SetEnabled(std::int32_t index, bool enabled);
    std::int32_t Size() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t TotalWidth() const { return totalWidth_; }

private:
    std::vector<MenuBarItem> items_;
    std::int32_t totalWidth_ = 0;
    bool modified_ = true;
};
