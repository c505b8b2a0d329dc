#include "library/lists/LocalTrackIndex.h"

#include <functional>

std::size_t LocalTrackIndex::HashName(std::u16string_view name) {
    return std::hash<std::u16string_view>{}(name);
}

void LocalTrackIndex::Inserted(const LocalTrack& entry, int position, int size) {
    if (stale_) return;
    if (position != size - 1) {
        stale_ = true;
        return;
    }
    positions_.emplace(HashName(entry.fileName), position);
}

void LocalTrackIndex::Cleared() {
    positions_.clear();
    // Built at the first look-up: a list that is only filled and shown (a view's filtered copy)
    // never pays for an index.
    stale_ = true;
}

void LocalTrackIndex::Rebuild(const ItemList<LocalTrack>& list) const {
    positions_.clear();
    const int size = list.Size();
    positions_.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) positions_.emplace(HashName(list.GetAtUnlocked(i).fileName), i);
    stale_ = false;
}
