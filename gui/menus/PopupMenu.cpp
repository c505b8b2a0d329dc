/*
 * Holds a menu's items and derives its pixel size from them. Changes to the items only set
 * modified_; Layout then measures once and returns early until the next change.
 */
#include "gui/menus/PopupMenu.h"

#include <algorithm>

#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"

void AppendMenuItem(PopupMenu& menu, const MenuItem& item) {
    menu.items_.push_back(item);
    menu.modified_ = true;
}

void PopupMenu::CopyFrom(const PopupMenu& other) {
    kind_ = other.kind_;
    width_ = other.width_;
    height_ = other.height_;
    indent_ = other.indent_;
    items_ = other.items_;
    // Copied along with the sizes, so a copy of a laid-out menu is not measured again.
    modified_ = other.modified_;
}

void PopupMenu::Clear() {
    items_.clear();
    modified_ = true;
}

void PopupMenu::Layout() {
    if (!modified_) return;
    modified_ = false;
    indent_ = kIndent;
    std::int32_t widest = 0;
    std::int32_t height = 0;
    const GuiFont& font = GetGuiFont(0);
    for (const MenuItem& item : items_) {
        if (item.IsSeparator()) {
            height += kSeparatorHeight;
            continue;
        }
        height += kTextRowHeight;
        std::int32_t w = static_cast<std::int32_t>(MeasureTextWidth(font, item.text)) + 10;
        if (item.submenu) w += 18;
        if (item.checkMark) w += 22;
        widest = std::max(widest, w);
    }
    // A 60 px text with a submenu needs 60 + 10 + 18 + 22 = 110; separators alone give 22, raised
    // to 80.
    width_ = std::clamp(widest + indent_, kMinWidth, kMaxWidth);
    height_ = height;
}
