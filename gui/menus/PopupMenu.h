#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImageRef;
class PopupMenu;

// One entry of a menu model. An empty text makes the item a separator.
struct MenuItem {
    std::u16string text;
    std::int32_t id = 0;
    // Disabled items are dimmed and cannot be hovered or chosen.
    bool enabled = true;
    bool checkMark = false;
    // 0: the icon is tinted to the text colour; else drawn untinted at this alpha.
    std::uint8_t iconAlpha = 0;
    // Not owned; a 20 px column at the left shows it.
    const ImageRef* icon = nullptr;
    // Not owned; hovering the item opens it, and such an item cannot be chosen.
    const PopupMenu* submenu = nullptr;

    bool IsSeparator() const { return text.empty(); }
};

// A menu model: its items in order and a kind number (0 for context menus; 1, 2 and 3 for the
// music list window's toolbar drop-downs), reported with every choice. Width and height come from
// Layout. UI thread only.
class PopupMenu {
public:
    static constexpr std::int32_t kTextRowHeight = 21;
    static constexpr std::int32_t kSeparatorHeight = 9;
    static constexpr std::int32_t kIconColumn = 20;
    static constexpr std::int32_t kIndent = 22;
    static constexpr std::int32_t kMinWidth = 80;
    static constexpr std::int32_t kMaxWidth = 400;

    explicit PopupMenu(std::int32_t kind = 0) : kind_(kind) {}

    // Kind, width, height and indent, and a copy of every item of other.
    void CopyFrom(const PopupMenu& other);
    // Only when items changed since the last layout: width and height from the items' texts.
    void Layout();
    void Clear();

    const std::vector<MenuItem>& Items() const { return items_; }
    std::int32_t Size() const { return static_cast<std::int32_t>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    std::int32_t Kind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Indent() const { return indent_; }

private:
    friend void AppendMenuItem(PopupMenu& menu, const MenuItem& item);

    std::vector<MenuItem> items_;
    std::int32_t kind_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t indent_ = kIndent;
    bool modified_ = true;
};

// Appends a copy of the item.
void AppendMenuItem(PopupMenu& menu, const MenuItem& item);
