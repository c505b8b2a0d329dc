#include "gui/menus/TrackPopupMenu.h"

#include "gui/menus/PopupMenu.h"

std::int32_t TrackPopupMenu(const PopupMenu& menu, std::int32_t x, std::int32_t y, platform::WindowHandle ownerHwnd,
                            platform::WindowHandle notifyHwnd) {
    // The menu window comes next; until then no menu opens and nothing is chosen.
    (void)menu;
    (void)x;
    (void)y;
    (void)ownerHwnd;
    (void)notifyHwnd;
    return -1;
}
