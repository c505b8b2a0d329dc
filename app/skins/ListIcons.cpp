#include "app/skins/ListIcons.h"

#include "app/skins/PlayerSkin.h"
#include "gui/surface/Surface.h"
#include "library/collections/ListRef.h"

Surface& ListKindIcon(std::int32_t i) {
    Surface& sheet = Skin::Icon15();
    // A kind beyond the sheet's cells draws nothing rather than whichever cell was selected last.
    static Surface none;
    if (i < 0 || std::int64_t{i} * 15 + 15 > sheet.Width() || sheet.Height() < 30) return none;
    sheet.SetClipRect(i * 15, 15, 15, 15);
    return sheet;
}

std::int32_t ListRefIconIndex(const ListRef& ref) { return (ref.sub & 0x80) != 0 ? ref.kind : ref.sub; }

Surface& ListRefIcon(const ListRef& ref) { return ListKindIcon(ListRefIconIndex(ref)); }
