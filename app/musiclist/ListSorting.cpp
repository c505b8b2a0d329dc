/*
 * Puts the entries of a list in the order of a chosen key. Each sort function takes the list's
 * lock, picks the comparators for the key and hands them to ReorderStable, which sorts a vector of
 * indices and applies it to the list in one step. Text keys share CompareTextNoCase, so titles,
 * artists, albums and radio names follow the same order.
 */
#include "app/musiclist/ListSorting.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/util/ByteLock.h"
#include "library/collections/ListCollection.h"
#include "library/lists/LocalList.h"
#include "library/lists/OnlineList.h"

namespace {

// Only ASCII letters are folded, so É and é remain different.
char16_t FoldUnit(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    if (c == u'\\') return u'/';
    return c;
}

// Puts the entries in the order of a stable sort by `less`, keeping the modified mark. Caller
// holds the lock; each pass is one stable sort of the index, so later passes decide first.
template <typename L, typename... Less>
void ReorderStable(L& list, Less... passes) {
    const int size = list.Size();
    if (size < 2) return;
    // Holds old positions in their new order: titles b, a, c end up as 1, 0, 2. The entries
    // themselves stay put until ReorderUnlocked, so the comparators can keep reading them by
    // index.
    std::vector<int> order(static_cast<std::size_t>(size));
    std::iota(order.begin(), order.end(), 0);
    (std::stable_sort(order.begin(), order.end(),
                      [&](int a, int b) { return passes(list.GetAtUnlocked(a), list.GetAtUnlocked(b)); }),
     ...);
    // Read before the reorder and written back after it, so whatever the reorder does to the mark
    // has no effect.
    const bool modified = list.IsModified();
    list.ReorderUnlocked(order);
    list.SetModified(modified);
}

}  // namespace

int CompareTextNoCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = FoldUnit(a[i]);
        const char16_t y = FoldUnit(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // Reached only when the shorter text is a prefix of the other, as with "ab" and "abc".
    return a.size() < b.size() ? -1 : 1;
}

void SortLocalList(LocalList& list, ListSortKey key) {
    ByteLockGuard guard(list.Lock());
    // Builds a comparator from a pointer to a text field. It tests for strictly less, as
    // std::stable_sort requires, so equal texts keep their order.
    const auto text = [](auto field) {
        return [field](const LocalTrack& a, const LocalTrack& b) {
            return CompareTextNoCase(a.tags.*field, b.tags.*field) < 0;
        };
    };
    switch (key) {
        case ListSortKey::Title:
            ReorderStable(list, text(&TrackInfo::title));
            break;
        case ListSortKey::Artist:
            ReorderStable(list, text(&TrackInfo::artist));
            break;
        case ListSortKey::Album:
            // The minor key is sorted first and the album pass keeps its order among equals: B/1,
            // A/2, A/1 becomes B/1, A/1, A/2 and then A/1, A/2, B/1.
            ReorderStable(
                list,
                [](const LocalTrack& a, const LocalTrack& b) {
                    return a.tags.trackNumber < b.tags.trackNumber;
                },
                text(&TrackInfo::album));
            break;
        case ListSortKey::Duration:
            ReorderStable(list, [](const LocalTrack& a, const LocalTrack& b) {
                // A negative duration, which the view treats as not yet known, sorts before the
                // known ones.
                return a.tags.durationMs < b.tags.durationMs;
            });
            break;
    }
}

void SortOnlineList(OnlineList& list, ListSortKey key) {
    ByteLockGuard guard(list.Lock());
    switch (key) {
        case ListSortKey::Title:
            ReorderStable(list, [](const OnlineTrack& a, const OnlineTrack& b) {
                return CompareTextNoCase(a.track.name, b.track.name) < 0;
            });
            break;
        case ListSortKey::Artist:
            ReorderStable(list, [](const OnlineTrack& a, const OnlineTrack& b) {
                // Keeps front() away from an empty vector. Two tracks without artists compare as
                // equal, which the sort needs for a consistent order.
                if (a.artists.empty() || b.artists.empty()) return a.artists.empty() && !b.artists.empty();
                return CompareTextNoCase(a.artists.front().name, b.artists.front().name) < 0;
            });
            break;
        case ListSortKey::Album:
            ReorderStable(
                list, [](const OnlineTrack& a, const OnlineTrack& b) { return a.trackIndex < b.trackIndex; },
                [](const OnlineTrack& a, const OnlineTrack& b) {
                    return CompareTextNoCase(a.album.name, b.album.name) < 0;
                });
            break;
        case ListSortKey::Duration:
            ReorderStable(list,
                          [](const OnlineTrack& a, const OnlineTrack& b) { return a.duration < b.duration; });
            break;
    }
}

void SortRadios(ListCollection& radios, ListSortKey key) {
    if (key != ListSortKey::Title) return;
    ByteLockGuard guard(radios.Lock());
    ReorderStable(radios,
                  [](const ListRef& a, const ListRef& b) { return CompareTextNoCase(a.name, b.name) < 0; });
}
