#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "library/lists/ListItem.h"

// How a list reaches the parts of its items that depend on the item type: the equality that makes
// a list unique, and the selection and focus flags (items that are no ListItem have none: their
// flags read as 0 and setting them does nothing).

template <typename T>
bool SameListItem(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, std::u16string>) {
        return a == b;
    } else {
        return a.SameItem(b);
    }
}

template <typename T>
std::uint32_t ListItemFlags(const T& item) {
    if constexpr (std::is_base_of_v<ListItem, T>) {
        return item.itemFlags;
    } else {
        (void)item;
        return 0;
    }
}

template <typename T>
void SetListItemFlags(T& item, std::uint32_t flags) {
    if constexpr (std::is_base_of_v<ListItem, T>) {
        item.itemFlags = flags;
    } else {
        (void)item;
        (void)flags;
    }
}

// Whether the list views may put the caret on the item and select it (separators may not); items
// that are no ListItem always may.
template <typename T>
bool ListItemSelectable(const T& item) {
    if constexpr (std::is_base_of_v<ListItem, T>) {
        return item.IsSelectable();
    } else {
        (void)item;
        return true;
    }
}
