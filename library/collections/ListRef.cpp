/*
 * Clears a ListRef and tells which menu actions its list allows; built-in lists, whose sub of 8, 9
 * or 10 lacks bit 7, can be neither deleted nor renamed.
 */
#include "library/collections/ListRef.h"

void ListRef::Reset() {
    kind = LIST_KIND_NONE;
    sub = LIST_SUB_USER;
    name.clear();
    data.clear();
    owner.Reset();
}

bool ListRef::GetName(std::u16string& out) const {
    out = name;
    return !out.empty();
}

bool ListRef::CanDelete() const {
    return (kind == LIST_KIND_ALBUM || kind == LIST_KIND_PLAYLIST || kind == LIST_KIND_LOCAL) && IsUserList();
}

bool ListRef::CanRename() const {
    return (kind == LIST_KIND_ELEMENT_RADIO || kind == LIST_KIND_LOCAL) && IsUserList();
}
