#pragma once

#include <cstdint>

// Bits of ListItem::itemFlags.
inline constexpr std::uint32_t ITEM_SELECTED = 1u << 0;
inline constexpr std::uint32_t ITEM_FOCUSED = 1u << 2;

// The base of the items that carry selection and focus marks (every item type except IdName and
// plain strings). The flags are read and written under the lock of the list that holds the item.
// Copying an item copies its flags.
class ListItem {
public:
    virtual ~ListItem() = default;

    // Whether the list views may hover and select the item; separators say no.
    virtual bool IsSelectable() const { return true; }

    std::uint32_t itemFlags = 0;
};
