/*
 * Runs one menu modally in a local window; the position is set before Open, which builds the
 * window's bounds from it.
 */
#include "gui/menus/TrackPopupMenu.h"

#include "gui/menus/MenuWindow.h"
#include "gui/menus/PopupMenu.h"

std::int32_t TrackPopupMenu(const PopupMenu& menu, std::int32_t x, std::int32_t y,
                            platform::WindowHandle ownerHwnd, platform::WindowHandle notifyHwnd) {
    MenuWindow window;
    window.Move(x, y);
    if (!window.Open(menu, ownerHwnd, notifyHwnd)) return -1;
    window.RunModal();
    return window.ChosenId();
}
