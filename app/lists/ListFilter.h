#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/util/ByteLock.h"
#include "library/collections/ListRef.h"
#include "library/tracks/LocalTrack.h"
#include "library/tracks/OnlineTrack.h"

// The search filter of the list views: which entries a typed text finds, and the filling of a
// view's filtered copy with copies of them.

// The typed text as the matcher takes it: search punctuation removed, simplified Chinese, ASCII
// upper case. Empty when nothing is left (an empty key finds nothing). Any thread.
std::u16string ListFilterKey(std::u16string_view typed);

// The text an entry is found by: a local entry's tag title, an online track's title, a list's name.
inline const std::u16string& ListFilterText(const LocalTrack& entry) { return entry.tags.title; }
inline const std::u16string& ListFilterText(const OnlineTrack& track) { return track.track.name; }
inline const std::u16string& ListFilterText(const ListRef& ref) { return ref.name; }

// Whether the text holds the key, a key letter also matching a Chinese character whose pinyin
// starts with it. An empty text or key matches nothing. Any thread.
bool ListFilterMatches(std::u16string_view text, std::u16string_view key);

// Asks for the memory of an entry that the filter is about to copy: every line of the entry,
// and for a local entry the texts it holds on the heap (the copy reads them all).
template <typename T>
void PrefetchListEntry(const T& item) {
    const char* bytes = reinterpret_cast<const char*>(&item);
    for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(bytes + at);
}
inline void PrefetchListTexts(const LocalTrack& entry) {
    __builtin_prefetch(entry.tags.title.data());
    __builtin_prefetch(entry.tags.artist.data());
    __builtin_prefetch(entry.fileName.data());
}
inline void PrefetchListTexts(const OnlineTrack&) {}
inline void PrefetchListTexts(const ListRef&) {}

// Empties `copy` and fills it, in order, with copies (flags included, so the selection comes
// along) of the entries of `full` that the key finds; gives their number. Holds full's lock for
// the walk and the copy's while it fills (the copy is the view's own; no other thread takes its
// lock, so the two are never taken the other way round).
template <typename L>
int FillFilteredCopy(const L& full, L& copy, std::u16string_view key) {
    // Emptied keeping its entries' storage: the matches are copied into it.
    copy.ClearForRefill();
    if (key.empty()) return 0;
    ByteLockGuard fullGuard(full.Lock());
    ByteLockGuard copyGuard(copy.Lock());
    // The entries lie apart on the heap and their texts apart again, so both passes ask for the
    // memory of entries ahead of the one they are at: the walk for the entry 16 ahead and the
    // text of the one 8 ahead, the copying for the entries of the matches 8 and 4 ahead.
    std::vector<int> matches;
    const int size = full.Size();
    for (int i = 0; i < size; ++i) {
        if (i + 16 < size) __builtin_prefetch(&full.GetAtUnlocked(i + 16));
        if (i + 8 < size) __builtin_prefetch(ListFilterText(full.GetAtUnlocked(i + 8)).data());
        if (ListFilterMatches(ListFilterText(full.GetAtUnlocked(i)), key)) matches.push_back(i);
    }
    int count = 0;
    const std::size_t found = matches.size();
    for (std::size_t k = 0; k < found; ++k) {
        if (k + 8 < found) PrefetchListEntry(full.GetAtUnlocked(matches[k + 8]));
        if (k + 4 < found) PrefetchListTexts(full.GetAtUnlocked(matches[k + 4]));
        const auto& item = full.GetAtUnlocked(matches[k]);
        // A local copy takes its entries as within the cap (the full list holds them), uncounted.
        bool added;
        if constexpr (requires { copy.PushBackLoaded(item); })
            added = copy.PushBackLoaded(item);
        else
            added = copy.PushBack(item);
        if (added) ++count;
    }
    return count;
}
