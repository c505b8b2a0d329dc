#pragma once

#include <string_view>

class ListCollection;
class LocalList;
class OnlineList;

// The orders of the View menu's sort commands.
enum class ListSortKey {
    Title = 1,
    Artist = 2,
    Album = 3,
    Duration = 4,
};

// Three-way comparison of texts: UTF-16 units in order, A-Z as a-z, a backslash equal to a slash,
// a text before any longer text it starts. Any thread.
int CompareTextNoCase(std::u16string_view a, std::u16string_view b);

// Sort the entries ascending and stable (equal keys keep their order) under the list's lock. A
// sort is a way of looking at the list: its modified mark stays as it was and nothing is
// announced. UI thread (the lock keeps the workers out).
//
// Local lists: title, artist text, album (ties by track number), duration.
void SortLocalList(LocalList& list, ListSortKey key);
// Online lists: title, the first artist's name (a track without artists first), album name (ties
// by track index), duration.
void SortOnlineList(OnlineList& list, ListSortKey key);
// Radios: by name; any other key leaves them.
void SortRadios(ListCollection& radios, ListSortKey key);
