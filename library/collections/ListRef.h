#pragma once

#include <cstdint>
#include <string>

#include "library/lists/ListItem.h"
#include "library/tracks/IdName.h"

// What a list is.
enum ListKind : std::uint8_t {
    LIST_KIND_ARTIST_RADIO = 1,
    LIST_KIND_ALBUM = 2,
    LIST_KIND_PLAYLIST = 3,
    LIST_KIND_FEATURED_RADIO = 4,
    LIST_KIND_ELEMENT_RADIO = 6,
    LIST_KIND_LOCAL = 7,
    // Lists of an online storage service: kept and stored, but with no tab and no way to play them.
    LIST_KIND_KODDREL = 11,
    LIST_KIND_SEPARATOR = 112,
    LIST_KIND_NONE = 255,
};

// The built-in role of a list; any value with bit 7 set marks a list the user made or added.
enum ListSub : std::uint8_t {
    LIST_SUB_FAVORITES = 8,
    LIST_SUB_BANNED = 9,
    LIST_SUB_DEFAULT = 10,
    LIST_SUB_USER = 255,
};

// Names one list of the library: its kind, built-in role, shown name, data (the service id for
// kinds 1 to 4 and 11; the file name in the local folder for kinds 6 and 7 and the built-in
// playlists) and owner. Lists of ListRefs are unique by kind and data.
class ListRef : public ListItem {
public:
    std::uint8_t kind = LIST_KIND_NONE;
    std::uint8_t sub = LIST_SUB_USER;
    std::u16string name;
    std::u16string data;
    IdName owner;

    // Separators can be neither hovered nor selected in the list views.
    bool IsSelectable() const override { return kind < LIST_KIND_SEPARATOR; }
    bool SameItem(const ListRef& other) const { return kind == other.kind && data == other.data; }

    // Kind and sub 255, empty texts, owner reset (the item flags stay).
    void Reset();
    bool GetName(std::u16string& out) const;
    const char16_t* GetNameText() const { return name.empty() ? nullptr : name.c_str(); }
    bool IsElementRadio() const { return kind == LIST_KIND_ELEMENT_RADIO; }
    bool IsUserList() const { return (sub & 0x80) != 0; }
    // The list menu offers "删除" for user-made albums, playlists and local lists ...
    bool CanDelete() const;
    // ... and "重命名" for user-made element radios and local lists.
    bool CanRename() const;
};
