#pragma once

#include <cstdint>

class ListRef;
class Surface;

// The 15 x 15 list icons of row 1 of "ICON15", indexed by list kind or built-in role: 1 artist,
// 2 album, 3 playlist, 4 radio, 6 element radio, 7 local list, 8 favourites, 9 never play,
// 10 default list, 11 online storage. UI thread only.

// The ICON15 surface with its clip set to (i * 15, 15, 15, 15); draw it before selecting another.
Surface& ListKindIcon(std::int32_t i);
// The icon of the list's sub byte, or of its kind when the sub byte has bit 7 set (a list the
// user made).
Surface& ListRefIcon(const ListRef& ref);
// The index ListRefIcon uses.
std::int32_t ListRefIconIndex(const ListRef& ref);
