/*
 * Keeps a menu bar's buttons and caches their widths. Appending or clearing only marks the list
 * modified, so Measure must run before the widths or their total are read again.
 */
#include "gui/menus/MenuBarItems.h"

#include <algorithm>

#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"

void MenuBarItemList::Append(const MenuBarItem& item) {
    items_.push_back(item);
    modified_ = true;
}

void MenuBarItemList::Clear() {
    items_.clear();
    modified_ = true;
}

void MenuBarItemList::SetEnabled(std::int32_t index, bool enabled) {
    // The text is untouched, so the measured widths stay valid and modified_ is left alone.
    if (index >= 0 && index < Size()) items_[static_cast<std::size_t>(index)].enabled = enabled;
}

void MenuBarItemList::Measure() {
    if (!modified_) return;
    modified_ = false;
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    totalWidth_ = 0;
    for (MenuBarItem& item : items_) {
        item.width = static_cast<std::int32_t>(MeasureTextWidth(font, item.text)) + kTextMargin;
        totalWidth_ += item.width;
    }
}

std::int32_t MenuBarItemList::WidthOfFirst(std::int32_t n) const {
    std::int32_t sum = 0;
    // An n past the end sums every item; zero or a negative n gives 0.
    const std::int32_t end = std::min(n, Size());
    for (std::int32_t i = 0; i < end; ++i) sum += items_[static_cast<std::size_t>(i)].width;
    return sum;
}
