#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "library/lists/ItemList.h"
#include "library/tracks/LocalTrack.h"

// The positions of a local list's entries by file name, so that finding an entry of a file (the
// duplicate test of every add) costs the entries of that one file instead of the whole list.
// Kept by the list under its lock through every insert, erase, replace and move: an entry
// appended at the end is indexed at once; any other change only marks the positions stale, and
// the next look-up builds them again in one pass. A new or emptied list has no positions until its
// first look-up. A look-up compares the real entries, so two
// names of the same hash never mix. Every member: the caller holds the list's lock.
class LocalTrackIndex {
public:
    void Inserted(const LocalTrack& entry, int position, int size);
    void Moved() { stale_ = true; }
    void Cleared();

    // The first position from the front whose entry has this file name and passes `match`;
    // -1 when none.
    template <typename Match>
    int FindFirst(const ItemList<LocalTrack>& list, std::u16string_view fileName, Match match) const {
        if (stale_) Rebuild(list);
        int first = -1;
        const auto range = positions_.equal_range(HashName(fileName));
        for (auto it = range.first; it != range.second; ++it) {
            const int position = it->second;
            if (first >= 0 && position > first) continue;
            const LocalTrack& entry = list.GetAtUnlocked(position);
            if (entry.fileName == fileName && match(entry)) first = position;
        }
        return first;
    }

private:
    static std::size_t HashName(std::u16string_view name);
    void Rebuild(const ItemList<LocalTrack>& list) const;

    mutable std::unordered_multimap<std::size_t, std::int32_t> positions_;
    mutable bool stale_ = true;
};
